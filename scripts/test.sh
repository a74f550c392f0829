#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every C++ and Python test.
#   scripts/test.sh              normal build (build/)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/), C++ tests only
#   scripts/test.sh --tsan       ThreadSanitizer build (build-tsan/), C++ tests only
# Under CI (CI=true) the normal run is followed by the C++ tests in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
tsan=OFF
builddir=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; builddir=build-asan ;;
    --tsan) tsan=ON; builddir=build-tsan ;;
    *) echo "usage: scripts/test.sh [--sanitize | --tsan]" >&2; exit 2 ;;
  esac
done

bash scripts/bootstrap.sh
jobs=$(nproc)
# Tests run on the headless display even on a desktop; the x11 tests start an X server of their own.
export QUORLET_DISPLAY=headless

cmake -S . -B "$builddir" -G Ninja -DQUOR_SANITIZE="$sanitize" -DQUOR_TSAN="$tsan" >/dev/null
cmake --build "$builddir" -j "$jobs"

echo "== C++ tests =="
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
fi
