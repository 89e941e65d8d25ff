#!/usr/bin/env bash
# Builds and runs the game (release preset). Installs what it needs on a fresh Debian 12 machine.
# Extra arguments go to the game, e.g. scripts/run-game.sh --headless --console
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target rideout
exec build/release/app/rideout "$@"
