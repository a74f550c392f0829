#!/usr/bin/env bash
# Fails when a header of the engine or a layer below it includes a caller-side folder: calls go
# downward only, and the engine reaches caller-side objects through interfaces, never by their
# headers.
#   scripts/check_layers.sh [ROOT]    ROOT: the source tree to check (the repository by default)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
lower=(engine image options core platform script)
upper='app|window|controls|draw|viewers|python'

found=0
for dir in "${lower[@]}"; do
  [ -d "$root/$dir" ] || continue
  while IFS= read -r hit; do
    echo "upward include: $hit"
    found=1
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.inl' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($upper)/" "$root/$dir" || true)
done
if [ "$found" -ne 0 ]; then
  echo "headers of engine/ and below must not include app/, window/, controls/, draw/, viewers/ or python/" >&2
  exit 1
fi
echo "layers: no header of engine/ or below includes a caller-side folder"
