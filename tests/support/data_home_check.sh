#!/usr/bin/env bash
# The player's real data home must come out of a test run as it went in: `snapshot FILE` records what
# is there (names, sizes, modification times), `compare FILE` fails naming every difference.
set -euo pipefail
mode=$1 record=$2
home=${XDG_DATA_HOME:-${HOME:-/nonexistent}/.local/share}/rideout
list() {
  # Files by name, size and time; folders by name only (a file made and removed again leaves nothing).
  if [ -d "$home" ]; then
    { find "$home" -type d -printf '%P/\n'; find "$home" ! -type d -printf '%P %y %s %T@\n'; } | LC_ALL=C sort
  else
    echo "absent"
  fi
}
case $mode in
  snapshot) list > "$record" ;;
  compare)
    if ! diff <(cat "$record") <(list) >&2; then
      echo "the tests changed the player's data home $home (lines above: < before, > after)" >&2
      exit 1
    fi ;;
  *) echo "usage: $0 snapshot|compare FILE" >&2; exit 2 ;;
esac
