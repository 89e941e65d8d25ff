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

"$(dirname "$0")/install-packages.sh" setup "${packages[@]}"
