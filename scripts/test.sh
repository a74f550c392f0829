#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every C++ and Python test.
#   scripts/test.sh              normal build (build/)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/), C++ tests only
#   scripts/test.sh --tsan       ThreadSanitizer build (build-tsan/), C++ tests only
#   scripts/test.sh --fuzz       clang fuzz build (build-fuzz/): each fuzz/ target for QUOR_FUZZ_SECONDS (30)
# Under CI (CI=true) the normal run is followed by the C++ tests in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
tsan=OFF
fuzz=OFF
builddir=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; builddir=build-asan ;;
    --tsan) tsan=ON; builddir=build-tsan ;;
    --fuzz) fuzz=ON; builddir=build-fuzz ;;
    *) echo "usage: scripts/test.sh [--sanitize | --tsan | --fuzz]" >&2; exit 2 ;;
  esac
done

bash scripts/bootstrap.sh
jobs=$(nproc)

run_fuzz_targets() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUOR_FUZZ=ON -DQUOR_BUILD_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  local seconds=${QUOR_FUZZ_SECONDS:-30}
  for target in build-fuzz/fuzz/*Fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    # The seeds stay as they are in the repository; what a run finds goes to a scratch copy.
    corpus=$(mktemp -d)
    cp -r "fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
    echo "== fuzz $name for ${seconds}s =="
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
    rm -rf "$corpus"
  done
}

if [ "$fuzz" = ON ]; then
  run_fuzz_targets
  exit 0
fi

cmake -S . -B "$builddir" -G Ninja -DQUOR_SANITIZE="$sanitize" -DQUOR_TSAN="$tsan" >/dev/null
cmake --build "$builddir" -j "$jobs"

echo "== C++ tests =="
# The PngSuite the image readers are checked against lives beside the repository, not in it.
if [ ! -d ../shared/testdata/pngsuite ]; then
  echo "note: ../shared/testdata/pngsuite is missing (a clone of this repository alone has none):" \
       "the tests that read it are skipped"
fi
ctest --test-dir "$builddir" --output-on-failure -j "$jobs"

if [ "$tsan" = ON ] || [ "$sanitize" = ON ]; then
  # An instrumented shared object cannot be loaded into an uninstrumented Python.
  echo "Python tests run in the normal build only"
  exit 0
fi

echo "== Python tests =="
if [ -d tests/python ]; then
  set +e
  PYTHONPATH="$PWD/$builddir/python${PYTHONPATH:+:$PYTHONPATH}" python3 -m pytest -q tests/python
  rc=$?
  set -e
  if [ $rc -eq 5 ]; then
    echo "pytest: no Python tests collected yet"
  elif [ $rc -ne 0 ]; then
    exit $rc
  fi
else
  echo "no Python tests yet (tests/python arrives with the module)"
fi

if [ "${CI:-}" = true ] && [ "$sanitize" = OFF ] && [ "$tsan" = OFF ]; then
  echo "== C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
  cmake -S . -B build-asan -G Ninja -DQUOR_SANITIZE=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
  if command -v clang++ >/dev/null; then
    run_fuzz_targets
  fi
fi
