#!/usr/bin/env bash
# Builds and runs every test: the native suite (release preset, or the preset given), then the web
# build's (the test programs in WebAssembly under node and the game in headless Chromium). Installs what
# it needs on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
preset="${1:-release}"
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
scripts/run-web-tests.sh
