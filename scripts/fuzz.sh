#!/usr/bin/env bash
# Runs the fuzz targets of the sanitizer build (build-asan/, made by scripts/test.sh --fuzz or
# --sanitize) for a bounded time each, two at a time, and says how many inputs each tried.
#   scripts/fuzz.sh [-t SECONDS] [TARGET...]      default: every target, QUOR_FUZZ_SECONDS (15) each
# Each target starts from its seed corpus in fuzz/corpus/<name>/ and keeps what it finds in
# build-asan/fuzz-runs/<name>/corpus, so a later run goes on from there; the repository's corpora
# are only read. An input that fails a check is written to build-asan/fuzz-runs/<name>/; replay it
# with build/fuzz/replay_<name> FILE, and once the reader is mended keep it in fuzz/corpus/<name>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QUOR_FUZZ_SECONDS:-15}
if [ "${1:-}" = -t ]; then
  seconds=$2
  shift 2
fi
build=build-asan
if [ ! -f "$build/fuzz-targets.txt" ]; then
  echo "fuzz.sh: no fuzz targets in $build (run scripts/test.sh --fuzz)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$build/fuzz-targets.txt"
fi

run_one() {
  local name=$1 seconds=$2 build=$3
  local work="$build/fuzz-runs/$name"
  mkdir -p "$work/corpus"
  # A fixed timeout per input and a memory limit well above what any reader needs for inputs of a
  # few kilobytes: a reader that allocates from a header's claim fails here.
  set +e
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "fuzz/corpus/$name" > "$work/log" 2>&1
  local rc=$?
  set -e
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  if [ $rc -eq 0 ]; then
    printf '  %-10s %10s executions in %ss\n' "$name" "${runs:-?}" "$seconds"
  else
    printf '  %-10s FAILED (exit %d) after %s executions; log %s\n' "$name" $rc "${runs:-?}" "$work/log"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*fuzz check failed|artifact_prefix|Test unit written)" "$work/log" | head -8 | sed 's/^/    /'
    return 1
  fi
}
export -f run_one

echo "== fuzz targets, ${seconds}s each, two at a time =="
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build"
