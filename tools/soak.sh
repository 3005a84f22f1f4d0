#!/usr/bin/env bash
# Long playback soak: the largest animation the limits allow, played at
# Rate 70 in a 1280 x 960 window under Xvfb (tools/measure_playback.sh) for
# MINUTES (default 10), judged on what a user would notice over hours:
#   - the pace: within 0.1 % of Rate steps per 70 replay ticks, by the
#     machine's clock and by the wall clock;
#   - no step lost after the first second;
#   - resident memory that does not grow: the last sample and the largest
#     after the warm-up no more than RSS_SLACK kB (default 64) above the
#     first;
#   - under 5 % of one core for the program.
# Prints every figure and a verdict for each; exits non-zero when one
# fails. The machine's load is printed too: on a busy machine a step can
# be lost for want of a core, which says nothing about the program.
#
#   tools/soak.sh [MINUTES]
#   tools/soak.sh SECONDSs     (a short soak, e.g. 20s)
#
# BUILD names the build directory as for measure_playback.sh; a Release
# build is what the figures are meant for.
set -uo pipefail

duration="${1:-10}"
unit=60 label=min
if [[ "$duration" == *s ]]; then duration=${duration%s} unit=1 label=s; fi
case "$duration" in
  '' | *[!0-9]* | 0) echo "usage: tools/soak.sh [MINUTES | SECONDSs]"; exit 2 ;;
esac
seconds=$((duration * unit))
root="$(cd "$(dirname "$0")/.." && pwd)"
slack="${RSS_SLACK:-64}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export WARMUP="${WARMUP:-10}" RSS_LOG="$work/rss.txt"
"$root/tools/measure_playback.sh" 70 1280x1024 "$seconds" | tee "$work/out.txt"
code=${PIPESTATUS[0]}
if [ "$code" -ne 0 ]; then
  echo "FAIL: the measurement did not complete (exit code $code)"
  exit 1
fi

# The number right after LABEL (and after AFTER, when given) on the first
# line that holds LABEL.
figure() {
  local line
  line=$(grep -m1 -F -- "$1" "$work/out.txt")
  line=${line#*"$1"}
  [ -n "${2:-}" ] && line=${line#*"$2"}
  grep -oE -- '^[-+]?[0-9]+(\.[0-9]+)?' <<<"$line"
}

failed=0
verdict() {  # verdict OK? TEXT
  if [ "$1" = 1 ]; then echo "ok:   $2"; else echo "FAIL: $2"; failed=1; fi
}
holds() { awk "BEGIN { exit !($1) }" 2>/dev/null && echo 1 || echo 0; }

echo
echo "soak, ${duration} ${label}:"
window=$(grep -m1 -oE 'window: [0-9x]+' "$work/out.txt" | cut -d' ' -f2)
verdict "$([ "$window" = 1280x960 ] && echo 1 || echo 0)" "window ${window:-unknown}, 1280x960 asked for"
dev=$(figure "deviation: ")
devwall=$(figure "deviation: " "wall clock ")
verdict "$(holds "$dev <= 0.1 && $dev >= -0.1 && $devwall <= 0.1 && $devwall >= -0.1")" \
  "pace ${dev} % off Rate steps per 70 ticks (wall clock ${devwall} %), limit 0.1 %"
lost=$(figure "steps lost after the first second: ")
verdict "$(holds "$lost == 0")" "${lost} steps lost after the first second"
first=$(head -n 1 "$work/rss.txt")
last=$(tail -n 1 "$work/rss.txt")
max=$(sort -n "$work/rss.txt" | tail -n 1)
samples=$(wc -l <"$work/rss.txt")
verdict "$(holds "$last <= $first + $slack && $max <= $first + $slack")" \
  "resident memory after ${WARMUP} s: first ${first} kB, last ${last} kB, max ${max} kB over ${samples} samples (growth allowed ${slack} kB)"
cpu=$(figure "cpu (kernel count, /proc/PID/stat): ")
verdict "$(holds "$cpu < 5")" "cpu ${cpu} % of one core (kernel count), limit 5 %"
echo "load average (1, 5, 15 min): $(grep -m1 -oE 'before [0-9. ]+, after [0-9. ]+' "$work/out.txt")"
exit "$failed"
