#!/usr/bin/env bash
# Fails when a C or C++ file of the repository differs from what clang-format makes of it with the
# project's .clang-format. Every machine must format alike, so the check runs one clang-format only:
# the version pinned in scripts/bootstrap.sh (from PyPI), and refuses any other.
#   scripts/check_format.sh [FILE...]    the given files, or every tracked C/C++ file
# To format a file in place: the same clang-format with -i (see the path printed on a mismatch).
set -euo pipefail
cd "$(dirname "$0")/.."

required=$(grep -oE 'clang-format==[0-9.]+' scripts/bootstrap.sh | head -n1 | cut -d= -f3)
PY=${PYTHON:-python3}
# The package's own binary, whatever else is on the PATH (a distribution's clang-format is often
# another version); a clang-format on the PATH when the package is not installed.
cf=$("$PY" -c 'import clang_format, os; print(os.path.join(os.path.dirname(clang_format.__file__), "data", "bin", "clang-format"))' 2>/dev/null || true)
if [ -z "$cf" ] || [ ! -x "$cf" ]; then
  cf=$(command -v clang-format || true)
fi
found=$([ -n "$cf" ] && "$cf" --version 2>/dev/null | grep -oE 'version [0-9.]+' | cut -d' ' -f2 || true)
if [ "$found" != "$required" ]; then
  echo "check_format: needs clang-format $required (found ${found:-none}${cf:+ at $cf});" \
       "install it with scripts/bootstrap.sh or: $PY -m pip install clang-format==$required" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  # Tracked files only, so build folders never count; there are no vendored sources to leave out.
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.inl')
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 "$cf" --style=file --dry-run -Werror >"$out" 2>&1; then
  # One line a place that differs, then the files, so a long report still ends with what to fix.
  grep -E '^[^ ].*: error:' "$out" | head -n 40 || true
  mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' "$out" | cut -d: -f1 | sort -u)
  if [ ${#bad[@]} -eq 0 ]; then
    cat "$out" >&2
    exit 1
  fi
  echo "format: ${#bad[@]} of ${#files[@]} files differ from .clang-format (clang-format $required):" >&2
  printf '  %s\n' "${bad[@]:0:20}" >&2
  [ ${#bad[@]} -gt 20 ] && echo "  ... and $(( ${#bad[@]} - 20 )) more" >&2
  echo "format them with: $cf -i FILE..." >&2
  exit 1
fi
echo "format: ${#files[@]} files match .clang-format (clang-format $required)"
