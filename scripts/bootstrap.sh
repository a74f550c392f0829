#!/usr/bin/env bash
# Installs, idempotently and without questions, every system and Python package the project builds,
# tests and runs with. Quick when everything is already there: it only calls apt-get or pip for what
# is missing.
set -euo pipefail

DEB_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libcairo2-dev libpixman-1-dev libfontconfig1-dev libfreetype-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libx11-dev libxext-dev libxtst-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev googletest
  xvfb xauth x11-utils
)
PY_PACKAGES=(numpy pytest)

missing=()
for p in "${DEB_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

PY=${PYTHON:-python3}
pymissing=()
for p in "${PY_PACKAGES[@]}"; do
  "$PY" -c "import $p" 2>/dev/null || pymissing+=("$p")
done
if [ ${#pymissing[@]} -gt 0 ]; then
  echo "bootstrap: pip installing ${pymissing[*]}"
  "$PY" -m pip install -q "${pymissing[@]}"
fi
