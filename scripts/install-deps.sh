#!/usr/bin/env bash
# Installs every Debian package the game builds, tests or runs with.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git lld clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libode-dev
  liblua5.1-0-dev libcurl4-openssl-dev zlib1g-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  libguichan-dev libepoxy-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri
  libtinyobjloader-dev libutfcpp-dev
  fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool x11-utils
  imagemagick sox vorbis-tools
  valgrind
  povray
)

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
