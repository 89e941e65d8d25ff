#!/usr/bin/env bash
# Builds the game for the browser and serves it on http://127.0.0.1:PORT/ (default 8080).
#   scripts/run-web.sh [--port N] [--build-only]
# On a fresh Debian 12 machine it installs what it needs with apt-get when missing (through sudo when
# not root): emscripten, nodejs, chromium (for the browser tests), and the build's tools and headers.
# The libraries are built from Debian's source packages into build/web/deps (scripts/build-web-deps.sh),
# once; the game into build/web/game (the `web` preset: release, single-threaded).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
build_only=0
while (($#)); do
  case "$1" in
    --port)
      [[ "${2:-}" =~ ^[0-9]+$ ]] && ((10#$2 >= 1 && 10#$2 <= 65535)) || {
        echo "run-web: --port needs a port number from 1 to 65535" >&2
        exit 2
      }
      port=$((10#$2))
      shift 2
      ;;
    --build-only) build_only=1; shift ;;
    -h | --help)
      sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "run-web: unknown argument '$1' (use --port N or --build-only)" >&2
      exit 2
      ;;
  esac
done

packages=(
  emscripten nodejs chromium dpkg-dev cmake ninja-build pkg-config python3 tcl make gcc
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core ca-certificates
)
scripts/install-packages.sh run-web "${packages[@]}"

export NODE_PATH=/usr/share/nodejs
scripts/build-web-deps.sh build/web
cmake --preset web >/dev/null
cmake --build --preset web --target rideout
page=build/web/game/app/page
echo "run-web: the page is in $page"
((build_only)) && exit 0

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT INT TERM
for _ in $(seq 1 100); do
  if python3 - "$port" <<'EOF' 2>/dev/null; then
import sys, urllib.request
urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/", timeout=1).read()
EOF
    echo "run-web: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    wait "$server"
    exit $?
  fi
  kill -0 "$server" 2>/dev/null || { echo "run-web: the server did not start (is port $port taken?)" >&2; exit 1; }
  sleep 0.1
done
echo "run-web: the server did not answer on port $port" >&2
exit 1
