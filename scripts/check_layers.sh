#!/usr/bin/env bash
# Checks the two rules of the layering over the includes:
# - no header of the engine or a layer below it includes a caller-side folder: calls go downward
#   only, and the engine reaches caller-side objects through interfaces, never by their headers;
# - the toolkit (every folder above the platform layer) reaches the layer through its umbrella
#   headers (platform/Win32.h, platform/GdiPlus.h: the headers at the top of platform/), never an
#   area's own header, except those the layer lists as public in platform/Win32.h ("// public: ...").
# Tests, fuzz targets and benchmarks are not held to the second rule: they look inside the layer.
#   scripts/check_layers.sh [ROOT]    ROOT: the source tree to check (the repository by default);
#                                     the places it reports are relative to ROOT
set -euo pipefail
cd "${1:-"$(dirname "$0")/.."}"
lower=(engine image options core platform script)
upper='app|window|controls|draw|viewers|python'
toolkit=(core options image script engine app window controls draw viewers python)

upward=0
for dir in "${lower[@]}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r hit; do
    echo "upward include: $hit"
    upward=1
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.inl' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($upper)/" "$dir" || true)
done

public=()
if [ -f platform/Win32.h ]; then
  mapfile -t public < <(sed -nE 's|^//[[:space:]]*public:[[:space:]]*(platform/[^[:space:]]+).*|\1|p' \
                          platform/Win32.h)
fi
private=0
for dir in "${toolkit[@]}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r hit; do
    # hit is FILE:LINE:TEXT; the included path is the part of TEXT between the quotes or brackets.
    header=$(sed -nE 's|.*include[[:space:]]*[<"](platform/[^">]+)[">].*|\1|p' <<<"${hit#*:*:}")
    allowed=0
    for p in "${public[@]}"; do
      [ "$header" = "$p" ] && allowed=1
    done
    [ "$allowed" -eq 1 ] && continue
    echo "private platform include: $hit"
    private=1
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.inl' --include='*.cpp' --include='*.c' \
             "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]platform/[^\">]*/" "$dir" || true)
done

if [ "$upward" -ne 0 ]; then
  echo "headers of engine/ and below must not include app/, window/, controls/, draw/, viewers/ or python/" >&2
fi
if [ "$private" -ne 0 ]; then
  echo "the toolkit includes platform/Win32.h or platform/GdiPlus.h, or a header platform/Win32.h lists" \
       "as public, never another header of the layer's areas" >&2
fi
if [ "$upward" -ne 0 ] || [ "$private" -ne 0 ]; then
  exit 1
fi
echo "layers: no header of engine/ or below includes a caller-side folder; the toolkit reaches" \
     "the platform layer through its umbrella and public headers"
