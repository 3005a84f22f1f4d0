#!/usr/bin/env bash
# Measures playback in a real window: runs bench/window_playback (the
# largest animation the limits allow) under Xvfb, lets it play, presses a
# key to end it, and prints what the program measured, with the CPU time
# the kernel counted for the process over the same stretch as a
# cross-check, its resident memory sampled over that stretch, and the load
# of the machine before and after. (tools/soak.sh runs it for ten minutes
# and judges the figures.)
#
#   tools/measure_playback.sh [RATE [SCREEN [SECONDS]]]
#
# RATE 1-70 (default 70), SCREEN the Xvfb screen as WIDTHxHEIGHT (default
# 800x600; the window takes the largest of its sizes that fits), SECONDS
# of playback measured (default 60). BUILD names the build directory
# (default build); the program is built there when it is missing.
# WARMUP sets the seconds of playback left unmeasured at the start (default
# 2); RSS_EVERY the seconds between memory samples (default: 60 samples
# over the stretch, at least a second apart); RSS_LOG a file that receives
# the samples, one a line.
set -euo pipefail

rate="${1:-70}"
screen="${2:-800x600}"
seconds="${3:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build}"
prog="$build/bench/window_playback"

if [ -z "${MEASURE_PLAYBACK_INNER:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (tools/deps.sh installs it)"; exit 1; }
  command -v xdotool >/dev/null || { echo "xdotool is not installed (tools/deps.sh installs it)"; exit 1; }
  if [ ! -x "$prog" ]; then
    cmake -S "$root" -B "$build" >/dev/null
    cmake --build "$build" -j2 --target window_playback >/dev/null
  fi
  export MEASURE_PLAYBACK_INNER=1 BUILD="$build"
  exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$rate" "$screen" "$seconds"
fi

work="$(mktemp -d)"
"$prog" "$rate" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
if [ -z "$win" ]; then
  echo "no window appeared"
  cat "$work/out.txt" "$work/err.txt"
  exit 1
fi

# The X server that xvfb-run started beside this script, for its share.
xpid=$(ps -o pid=,comm= --ppid "$PPID" | awk '$2 == "Xvfb" { print $1; exit }')

# utime + stime of a process (default: the program), in seconds.
cpu_seconds() {
  local stat
  stat=$(cat "/proc/${1:-$pid}/stat")
  stat=${stat##*) }  # past the command name
  # Fields 14 and 15 of the line are the 12th and 13th after the name.
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($12 + $13) / hz }' <<<"$stat"
}

# Let the preparation and the first pictures pass, then measure.
sleep "${WARMUP:-2}"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
cpu0=$(cpu_seconds)
wait0=$(cut -d' ' -f2 "/proc/$pid/schedstat" 2>/dev/null || echo 0)
xcpu0=$([ -n "$xpid" ] && cpu_seconds "$xpid" || echo 0)
t0=$(date +%s.%N)
# Resident memory (VmRSS) while it plays, the first sample at once.
every="${RSS_EVERY:-$(( seconds / 60 > 1 ? seconds / 60 : 1 ))}"
end=$(awk -v s="$t0" -v n="$seconds" 'BEGIN { printf "%.3f", s + n }')
while :; do
  awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" >>"$work/rss.txt"
  left=$(awk -v e="$end" -v now="$(date +%s.%N)" -v n="$every" 'BEGIN { l = e - now; printf "%.3f", l < n ? l : n }')
  awk -v l="$left" 'BEGIN { exit !(l <= 0) }' && break
  sleep "$left"
done
cpu1=$(cpu_seconds)
wait1=$(cut -d' ' -f2 "/proc/$pid/schedstat" 2>/dev/null || echo 0)
xcpu1=$([ -n "$xpid" ] && cpu_seconds "$xpid" || echo 0)
t1=$(date +%s.%N)
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
size=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')

# The program ends on the key press and its window may be gone before the
# release is sent: xdotool's complaint about that means nothing.
xdotool windowfocus "$win" 2>/dev/null || true
xdotool key --window "$win" space 2>/dev/null || true
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
code=0
wait "$pid" || code=$?
trap 'rm -rf "$work"' EXIT

echo "screen: ${screen}, window: ${size}"
echo "load average (1, 5, 15 min): before ${load_before}, after ${load_after}; $(nproc) cores"
cat "$work/out.txt"
awk -v a="$cpu0" -v b="$cpu1" -v s="$t0" -v e="$t1" \
  'BEGIN { printf "cpu (kernel count, /proc/PID/stat): %.2f %% of one core over %.1f s\n", 100 * (b - a) / (e - s), e - s }'
if [ -n "$xpid" ]; then
  awk -v a="$xcpu0" -v b="$xcpu1" -v s="$t0" -v e="$t1" \
    'BEGIN { printf "cpu of the X server (Xvfb) meanwhile: %.2f %% of one core\n", 100 * (b - a) / (e - s) }'
fi
# A busy machine shows here: the time the program was ready to run but
# waited for a processor (a step is lost when that wait outlasts a tick).
awk -v a="$wait0" -v b="$wait1" -v s="$t0" -v e="$t1" \
  'BEGIN { printf "waiting for a processor (/proc/PID/schedstat): %.2f s, %.2f %% of the stretch\n", (b - a) / 1e9, 100 * (b - a) / 1e9 / (e - s) }'
awk -v every="$every" 'NR == 1 { first = $1; max = $1; min = $1 } { if ($1 > max) max = $1; if ($1 < min) min = $1; last = $1 }
  END { printf "resident memory (VmRSS, kB), %d samples %s s apart: first %d, last %d, min %d, max %d\n", NR, every, first, last, min, max }' \
  "$work/rss.txt"
if [ -n "${RSS_LOG:-}" ]; then cp "$work/rss.txt" "$RSS_LOG"; fi
if [ -s "$work/err.txt" ]; then
  echo "standard error:"
  cat "$work/err.txt"
fi
[ "$code" -eq 0 ] || { echo "exit code $code"; exit 1; }
