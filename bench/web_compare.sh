#!/usr/bin/env bash
# The web build's figures beside the native build's, in one run:
# - a frame of play with 150 vehicles, headless, native and WebAssembly under node (target: wasm <= 2x);
# - start-up to the main menu in process, both;
# - the wasm heap after an hour of game time of scripted play (target <= 150 MB), with the native peak;
# - page load to the main menu in headless Chromium with the page cached (target <= 3 s);
# - the size of the game's .wasm, raw and gzipped (targets 4 MB, 1.5 MB).
#   bench/web_compare.sh [--quick]    (--quick leaves out the hour of play)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/run-web.sh --build-only >/dev/null
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DRIDEOUT_BENCH=ON >/dev/null
cmake --build --preset web --target rideout-bench-game >/dev/null
scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target rideout-bench-game >/dev/null

filter='BM_FrameOfPlay/|StartUp'
((quick)) || filter="$filter|PeakMemory"
native=$(build/release/bench/rideout-bench-game --traffic 150 --benchmark_filter="$filter" --benchmark_format=json)
wasm=$(cd build/web/game/bench && node rideout-bench-game.js --traffic 150 --benchmark_filter="$filter" \
  --benchmark_format=json)
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
page=$(node bench/web_page_load.mjs)
wasm_file=build/web/game/app/page/rideout.wasm

python3 - "$native" "$wasm" "$page" "$wasm_file" <<'PY'
import gzip, json, os, sys
native, wasm, page = (json.loads(a) for a in sys.argv[1:4])
wasm_file = sys.argv[4]
def runs(report):
    return {b["name"].split("/")[0]: b for b in report["benchmarks"]}
n, w = runs(native), runs(wasm)
print(f"{'figure':44} {'native':>12} {'wasm':>12}  target")
frame = "BM_FrameOfPlay"  # timed frame by frame (manual time): the mean frame
ratio = w[frame]["real_time"] / n[frame]["real_time"]
print(f"{'frame of play, 150 vehicles (ms)':44} {n[frame]['real_time']:12.3f} {w[frame]['real_time']:12.3f}  wasm <= 2x native: {ratio:.2f}x")
start = "BM_StartUpToTheMainMenu"
print(f"{'start-up to the main menu, in process (ms)':44} {n[start]['real_time']:12.0f} {w[start]['real_time']:12.0f}")
peak = "BM_PeakMemoryOverAnHourOfPlay"
if peak in w:
    minutes = w[peak].get("game_minutes", 0)
    print(f"{'peak memory, %d min of game time (MB)' % minutes:44} {n[peak]['peak_mb']:12.0f} {w[peak]['peak_mb']:12.0f}  wasm heap <= 150 MB")
print(f"{'page load to the main menu, cached (ms)':44} {'':12} {page['cached_median_ms']:12}  <= 3000 (max {page['cached_max_ms']}, first load {page['first_load_ms']})")
raw = os.path.getsize(wasm_file)
with open(wasm_file, "rb") as f:
    packed = len(gzip.compress(f.read(), 9))
print(f"{'rideout.wasm (MB)':44} {'':12} {raw / 2**20:12.2f}  <= 4 MB")
print(f"{'rideout.wasm gzipped (MB)':44} {'':12} {packed / 2**20:12.2f}  <= 1.5 MB")
PY
