#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every C++ and Python test.
#   scripts/test.sh              normal build (build/)
#   scripts/test.sh --sanitize   sanitizer build (build-asan/: clang, AddressSanitizer + UndefinedBehaviorSanitizer,
#                                the fuzz targets beside the tests): its C++ tests (which replay every fuzz
#                                corpus too) and the module's tests under AddressSanitizer
#   scripts/test.sh --tsan       ThreadSanitizer build (build-tsan/), C++ tests and the module's threaded tests
#   scripts/test.sh --fuzz       the same sanitizer build (build-asan/): every fuzz target for
#                                QUOR_FUZZ_SECONDS (15) seconds, two at a time
# Under CI (CI=true) the layering and format checks come first, every build treats a compiler warning
# as an error, and the normal run is followed by the sanitizer build with its C++ tests, the module
# under AddressSanitizer and the fuzz targets, then by `pip install .` and the examples on the installed
# module; the log ends with each stage's time. The normal build replays every fuzz corpus as tests,
# with or without clang.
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
    --fuzz) fuzz=ON; builddir=build-asan ;;
    *) echo "usage: scripts/test.sh [--sanitize | --tsan | --fuzz]" >&2; exit 2 ;;
  esac
done

ci_fuzz=OFF
[ "${CI:-}" = true ] && [ "$builddir" = build ] && ci_fuzz=ON
# The sanitizer build is clang's (libFuzzer comes with it), so every sanitizer run but ThreadSanitizer's
# needs it.
if [ "$fuzz" = ON ] || [ "$sanitize" = ON ] || [ "$ci_fuzz" = ON ]; then
  bash scripts/bootstrap.sh --fuzz
else
  bash scripts/bootstrap.sh
fi
jobs=$(nproc)

# Each stage says how long the run had taken when it began, so a slow stage shows in the log, and the
# run ends with every stage's time (on success or failure).
stage_names=()
stage_starts=()
stage() {
  printf '== %s (at %dm%02ds) ==\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
  stage_names+=("$1")
  stage_starts+=("$SECONDS")
}
stage_times() {
  local i end n=${#stage_names[@]}
  [ "$n" -gt 0 ] || return 0
  echo "== Stage times =="
  for ((i = 0; i < n; i++)); do
    end=$SECONDS
    [ $((i + 1)) -lt "$n" ] && end=${stage_starts[$((i + 1))]}
    printf '  %3dm%02ds  %s\n' $(((end - stage_starts[i]) / 60)) $(((end - stage_starts[i]) % 60)) "${stage_names[$i]}"
  done
  printf '  %3dm%02ds  in all\n' $((SECONDS / 60)) $((SECONDS % 60))
}
cleanups=()
on_exit() {
  local rc=$?
  stage_times
  local c
  for c in "${cleanups[@]}"; do rm -rf "$c"; done
  exit $rc
}
trap on_exit EXIT

werror=OFF
# Under CI every build keeps only line tables as debug information (enough for a sanitizer's stack
# traces); full debug information costs a third of the compile time, and nobody debugs a CI build.
ci_flags=()
# Under CI the normal build compiles through the compiler cache, and `pip install .` below compiles
# the same files with the same flags through it again: the install is the real one (scikit-build-core,
# CMake, the module and its stub installed) and takes its objects from the cache instead of compiling
# the toolkit a second time. Paths are hashed relative to the repository, so that build/ and the
# install's build folder share entries; the precompiled headers are cached like any other output.
launcher=()
if [ "${CI:-}" = true ]; then
  werror=ON
  ci_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  fi
  # The quick checks before any build, so that a broken rule fails the run at once.
  stage "Layering and format"
  bash scripts/check_layers.sh
  bash scripts/check_format.sh
fi
# Tests run on the headless display even on a desktop; the x11 tests start an X server of their own.
export QUORLET_DISPLAY=headless

# The sanitizer build: clang, AddressSanitizer and UndefinedBehaviorSanitizer, every file instrumented
# for libFuzzer too, so that one build serves its C++ tests, the module under the sanitizer and the
# fuzz targets (linked apart, with libFuzzer's main). No benchmarks. A build-asan/ configured with
# another compiler is configured afresh.
build_sanitized() {
  stage "Build (build-asan)"
  if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build-asan/CMakeCache.txt; then
    echo "build-asan/ was configured with another compiler than clang: configuring it afresh"
    rm -rf build-asan/CMakeCache.txt build-asan/CMakeFiles
  fi
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DQUOR_SANITIZE=ON -DQUOR_FUZZ=ON -DQUOR_BUILD_BENCH=OFF \
    -DQUOR_WERROR="$werror" "${ci_flags[@]}" >/dev/null
  cmake --build build-asan -j "$jobs"
}
run_fuzz() {
  stage "Fuzz targets"
  bash scripts/fuzz.sh
}
if [ "$fuzz" = ON ]; then
  build_sanitized
  run_fuzz
  stage "Done"
  exit 0
fi

if [ "$sanitize" = ON ]; then
  build_sanitized
else
  # The thread-sanitizer build runs tests only: no benchmarks.
  bench=ON
  [ "$builddir" = build ] || bench=OFF
  compile_launcher=()
  [ "$builddir" = build ] && compile_launcher=("${launcher[@]}")
  stage "Build ($builddir)"
  cmake -S . -B "$builddir" -G Ninja -DQUOR_TSAN="$tsan" -DQUOR_BUILD_BENCH="$bench" \
    -DQUOR_WERROR="$werror" "${ci_flags[@]}" "${compile_launcher[@]}" >/dev/null
  cmake --build "$builddir" -j "$jobs"
fi

stage "C++ tests ($builddir)"
# The PngSuite the image readers are checked against lives beside the repository, not in it.
if [ ! -d ../shared/testdata/pngsuite ]; then
  echo "note: ../shared/testdata/pngsuite is missing (a clone of this repository alone has none):" \
       "the tests that read it are skipped"
fi
# In random order, so that no test leans on what an earlier one left behind.
ctest --test-dir "$builddir" --output-on-failure --schedule-random -j "$jobs"

# The random-argument test of the module functions, the calls on closed windows' controls and the
# letting go of closed windows, on the AddressSanitizer build of the module (loaded into the
# ordinary interpreter with the sanitizer's runtime preloaded); the test files themselves run
# beside the normal build's module.
asan_module_fuzz() {
  if [ ! -d build/python ]; then
    echo "note: no normal build: the module fuzz test under AddressSanitizer needs one beside it"
    return 0
  fi
  stage "Module functions with random arguments under AddressSanitizer"
  QUOR_ASAN_MODULE_DIR="$PWD/build-asan/python" PYTHONPATH="$PWD/build/python${PYTHONPATH:+:$PYTHONPATH}" \
    python3 -m pytest -q tests/python/test_module_fuzz.py tests/python/test_closed_window_controls.py \
    tests/python/test_closed_window_memory.py tests/python/test_gui_thread_waits.py \
    tests/python/test_calls_from_threads.py tests/python/test_number_arguments.py \
    tests/python/test_failed_warnings.py -k address_sanitizer
}

# The module's threaded tests (Python threads calling while others open, close and click windows,
# callbacks, windows made while the title bar is pressed) on the ThreadSanitizer build of the module,
# run whole in the ordinary interpreter with the sanitizer's runtime preloaded; the children they start
# inherit both. A report fails the run (the sanitizer's exit code, 66), tests/python/tsan.supp names
# the ones the interpreter makes itself. The interpreter is started by its own path (a pyenv shim is a
# bash script, which does not start with the runtime preloaded), and without address randomisation: on
# kernels with more random bits in mmap addresses the runtime cannot lay out its shadow memory.
tsan_module_tests() {
  stage "Threaded module tests under ThreadSanitizer"
  local python runtime
  python=$(python3 -c 'import sys; print(sys.executable)')
  runtime="$("${CXX:-c++}" -print-file-name=libtsan.so) $("${CXX:-c++}" -print-file-name=libstdc++.so)"
  setarch "$(uname -m)" -R env LD_PRELOAD="$runtime" \
    TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/python/tsan.supp" \
    PYTHONPATH="$PWD/build-tsan/python${PYTHONPATH:+:$PYTHONPATH}" \
    "$python" -m pytest -q tests/python/test_gui_thread_waits.py tests/python/test_callbacks.py \
    tests/python/test_module_windows.py tests/python/test_calls_from_threads.py
}

if [ "$tsan" = ON ] || [ "$sanitize" = ON ]; then
  [ "$sanitize" = ON ] && asan_module_fuzz
  [ "$tsan" = ON ] && tsan_module_tests
  # An instrumented shared object cannot be loaded into an uninstrumented Python.
  echo "The other Python tests run in the normal build only"
  stage "Done"
  exit 0
fi

stage "Python tests"
if [ -d tests/python ]; then
  set +e
  # In a new random order each run (pytest-randomly); QUOR_TEST_SEED=N replays the order of a run.
  seed=${QUOR_TEST_SEED:-$(( (RANDOM << 15) | RANDOM ))}
  echo "Python tests in random order, seed $seed (QUOR_TEST_SEED=$seed replays it)"
  PYTHONPATH="$PWD/$builddir/python${PYTHONPATH:+:$PYTHONPATH}" python3 -m pytest -q -p randomly \
    --randomly-seed="$seed" tests/python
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

stage "The examples against the module's type stub (mypy)"
MYPYPATH="$PWD/python" python3 -m mypy --python-version 3.11 --no-incremental python/_quorlet.pyi examples/

if [ "$ci_fuzz" = ON ]; then
  build_sanitized
  stage "C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  ctest --test-dir build-asan --output-on-failure --schedule-random -j "$jobs"
  asan_module_fuzz
  run_fuzz
fi

if [ "${CI:-}" = true ]; then
  # The installed way, as a new user takes it: `pip install .` into a fresh virtual environment
  # (with the build requirements the bootstrap installed, so no download), then the module imported
  # from outside the repository.
  stage "pip install ."
  root=$PWD
  venv=$(mktemp -d)
  cleanups+=("$venv")
  python3 -m venv --system-site-packages "$venv"
  # With the compiler cache, the install builds in build-pip/ (beside build/, so that the cache's
  # relative paths match) with the normal build's compiler flags; without it, as a user's does.
  pip_settings=()
  if [ ${#launcher[@]} -gt 0 ]; then
    pip_settings=(-C build-dir=build-pip -C cmake.build-type=RelWithDebInfo)
    for define in "${ci_flags[@]}" "${launcher[@]}" -DQUOR_WERROR="$werror"; do
      pip_settings+=(-C "cmake.define.${define#-D}")
    done
    rm -rf build-pip
    ccache --zero-stats >/dev/null
  fi
  "$venv/bin/python" -m pip install -q --no-build-isolation "${pip_settings[@]}" .
  if [ ${#launcher[@]} -gt 0 ]; then
    echo "the install's compiles from the compiler cache:"
    ccache --show-stats | grep -E '^ *(Hits|Misses|Cacheable)' || true
  fi
  (cd "$venv" && QUORLET_DISPLAY=headless "$venv/bin/python" -c \
    "import _quorlet, os; assert _quorlet.__file__.startswith(os.getcwd()), _quorlet.__file__; print('installed:', _quorlet.__file__)
stub = os.path.join(os.path.dirname(_quorlet.__file__), '_quorlet.pyi'); assert os.path.isfile(stub), stub")
  # The example runs on the installed module and leaves its window's picture.
  (cd "$venv" && QUORLET_DISPLAY=headless QUORLET_SNAPSHOT_DIR="$venv/snapshots" \
    timeout 120 "$venv/bin/python" "$root/examples/first_light.py")
  ls "$venv"/snapshots/First_Light-*.png
  # Every other example runs there too, each leaving at least one picture of its own.
  for example in "$root"/examples/*.py; do
    [ "$(basename "$example")" = first_light.py ] && continue
    shots="$venv/snapshots-$(basename "$example" .py)"
    (cd "$venv" && QUORLET_DISPLAY=headless QUORLET_SNAPSHOT_DIR="$shots" \
      timeout 120 "$venv/bin/python" "$example" </dev/null >/dev/null)
    ls "$shots"/*.png
  done
  # mypy finds the installed stub package by itself and checks the examples against it.
  (cd "$venv" && "$venv/bin/python" -m mypy --no-incremental "$root/examples")
fi
stage "Done"
