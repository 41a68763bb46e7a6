#!/usr/bin/env bash
# Installs what the project needs from Debian 12's packages, only what is missing.
set -euo pipefail
# libclang-rt-14-dev holds clang's libFuzzer and sanitizer runtimes and llvm-14 the symbolizer
# of their reports; clang only recommends them. desktop-file-utils, appstream, man-db,
# groff-base, dpkg-dev (dpkg-shlibdeps for the package's dependencies) and file serve
# scripts/check-install.sh; librsvg2-bin renders the icon's PNG sizes (scripts/render-icons.sh).
# pybind11-dev, python3-dev, python3-numpy and python3-pytest build and test the Python module.
packages=(cmake g++ pkg-config qt6-base-dev qt6-svg-dev libqcustomplot-dev libfftw3-dev libgtest-dev
          libbenchmark-dev xvfb xauth clang libclang-rt-14-dev llvm-14 python3-numpy
          pybind11-dev python3-dev python3-pytest
          desktop-file-utils appstream man-db groff-base dpkg-dev file librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The tests switch LC_NUMERIC to a locale whose decimal point is a comma (de_DE.UTF-8) to show
# that no file reader or writer follows the process locale: generate it once if it is missing.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq locales
  fi
  if ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
      $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    else
      echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
  fi
  echo "Generating the de_DE.UTF-8 locale"
  $sudo locale-gen >/dev/null
fi
