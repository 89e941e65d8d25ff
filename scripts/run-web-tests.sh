#!/usr/bin/env bash
# The web build's tests: the core, traffic and game test programs built to WebAssembly and run under
# node, then the browser test (headless Chromium driven by playwright-core, tests/web/). Installs and
# builds what it needs through scripts/run-web.sh --build-only.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/run-web.sh --build-only
export NODE_PATH=/usr/share/nodejs
cmake --build --preset web
ctest --test-dir build/web/game --output-on-failure

# playwright-core at the version tests/web/package-lock.json pins; it drives the system's chromium and
# downloads no browser of its own.
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/
