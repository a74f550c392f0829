#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every C++ and Python test.
#   scripts/test.sh              normal build (build/)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/)
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
builddir=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; builddir=build-asan ;;
    *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
  esac
done

bash scripts/bootstrap.sh
jobs=$(nproc)

cmake -S . -B "$builddir" -G Ninja -DQUOR_SANITIZE="$sanitize" >/dev/null
cmake --build "$builddir" -j "$jobs"

echo "== C++ tests =="
ctest --test-dir "$builddir" --output-on-failure -j "$jobs"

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
