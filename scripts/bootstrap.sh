#!/usr/bin/env bash
# Installs, idempotently and without questions, every system and Python package the project builds,
# tests and runs with. Quick when everything is already there: it only calls apt-get or pip for what
# is missing.
#   scripts/bootstrap.sh           what the build and the tests need
#   scripts/bootstrap.sh --fuzz    and clang with libFuzzer, for the fuzz build
set -euo pipefail

# binutils: objdump, with which a test reads the built module's machine code.
DEB_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libcairo2-dev libpixman-1-dev libfontconfig1-dev libfreetype-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libx11-dev libxext-dev libxtst-dev libxrandr-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev googletest
  xvfb xauth x11-utils
  python3-dev
  locales
  ccache
  binutils
)
# Each as pip-name:import-name, the pip name with ==version where one version only will do;
# scikit-build-core builds the module for `pip install .`, mypy checks the examples against the
# module's type stub, clang-format checks the sources' format (scripts/check_format.sh reads its
# version here: every machine must format alike), greenlet runs the tests of calls whose greenlets
# switch inside them.
PY_PACKAGES=(numpy:numpy pytest:pytest pytest-randomly:pytest_randomly scikit-build-core:scikit_build_core mypy:mypy
             clang-format==19.1.7:clang_format greenlet:greenlet)
# libFuzzer is in the compiler runtime package, which clang only recommends.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
if [ "${1:-}" = --fuzz ]; then
  DEB_PACKAGES+=("${FUZZ_PACKAGES[@]}")
fi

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

# A locale whose decimal point is a comma, so that the tests of locale-independent number text
# run instead of skipping. localedef writes it straight into the locale archive.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "bootstrap: generating the de_DE.UTF-8 locale"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

PY=${PYTHON:-python3}
pymissing=()
for p in "${PY_PACKAGES[@]}"; do
  want=${p%%:*}
  if [[ $want == *==* ]]; then
    "$PY" -c "import importlib.metadata as m, sys; sys.exit(m.version('${want%%==*}') != '${want#*==}')" \
      2>/dev/null || pymissing+=("$want")
  else
    "$PY" -c "import ${p#*:}" 2>/dev/null || pymissing+=("$want")
  fi
done
if [ ${#pymissing[@]} -gt 0 ]; then
  echo "bootstrap: pip installing ${pymissing[*]}"
  "$PY" -m pip install -q "${pymissing[@]}"
fi
