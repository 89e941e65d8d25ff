#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing (through sudo when not root).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config python3
  libglm-dev libsqlite3-dev
  libbullet-dev librecast-dev
  libsdl2-dev libimgui-dev libstb-dev
  libgl-dev libegl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth fonts-dejavu-core
  libopenal-dev
  libcurl4-openssl-dev zlib1g-dev libcpp-httplib-dev nlohmann-json3-dev ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
