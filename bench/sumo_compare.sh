#!/usr/bin/env bash
# Runs SUMO (Debian's `sumo` package: apt-get install sumo sumo-tools) on the same city as
# `rideout-trafficsim --grid GRID --vehicles VEHICLES`: a GRID x GRID grid of junctions 100 m apart,
# two lanes each way, VEHICLES cars put on it at once with routes long enough to stay out the run,
# stepped once a second of simulated time for SECONDS. Prints SUMO's own figures and the cost per
# vehicle-step, for comparing with the runner's whole frame per vehicle.
#
#   bench/sumo_compare.sh 50 10000 120 [WORKDIR]
set -euo pipefail

grid="${1:?grid size (junctions per side)}"
vehicles="${2:?vehicle count}"
seconds="${3:-120}"
work="${4:-$(mktemp -d)}"
export SUMO_HOME="${SUMO_HOME:-/usr/share/sumo}"
tools="$SUMO_HOME/tools"
mkdir -p "$work"
cd "$work"

for program in netgenerate sumo duarouter; do
  command -v "$program" >/dev/null || { echo "sumo_compare: $program is missing (apt-get install sumo sumo-tools)" >&2; exit 2; }
done

# The network: the runner's city has 100 m between junctions and two lanes each way at 50 km/h.
netgenerate --grid --grid.number "$grid" --grid.length 100 --default.lanenumber 2 \
  --default.speed 13.89 --no-turnarounds true --output-file grid.net.xml >/dev/null

# Every car departs in the first second from a random place on its first road, with a route at least
# as long as it can drive in the run (so the count stays put, as it does in the runner).
span=$((grid * 100))
min_distance=$(( (seconds * 14 + 500) < span / 2 ? (seconds * 14 + 500) : span / 2 ))
period=$(python3 -c "print(1.0 / $vehicles)")
python3 "$tools/randomTrips.py" --net-file grid.net.xml --begin 0 --end 1 --period "$period" \
  --min-distance "$min_distance" --seed 1 \
  --trip-attributes 'departPos="random" departLane="best" departSpeed="0"' \
  --output-trip-file grid.trips.xml --route-file grid.rou.xml >/dev/null

# One step per second of simulated time, as the comparison asks; SUMO reports its own duration and
# vehicle updates per second (UPS).
/usr/bin/time -f "sumo_compare: peak memory %M KB, wall %e s" \
  sumo --net-file grid.net.xml --route-files grid.rou.xml --step-length 1 --begin 0 --end "$seconds" \
  --no-step-log true --no-warnings true --duration-log.statistics true --time-to-teleport -1 \
  2>&1 | tee sumo.log | grep -E "Duration|UPS|Inserted|Running|peak memory" || true
ups=$(grep -oE "UPS: [0-9.]+" sumo.log | awk '{print $2}' | tail -1)
if [[ -n "$ups" ]]; then
  python3 -c "print('sumo_compare: %.0f ns per vehicle-step (grid %s, %s vehicles, %s s)' % (1e9 / $ups, '$grid', '$vehicles', '$seconds'))"
fi
echo "sumo_compare: files in $work"
