#!/usr/bin/env bash
# Starts the real kinora in a window, measures its CPU while it waits for
# input, asks it to quit with Esc, answers the question with the keyboard,
# and checks the exit code and the closing text.
#
#   kinora_quit.sh PATH/TO/kinora WORK_DIR
set -uo pipefail

prog="$1"
work="$2"

if [ -z "${DISPLAY:-}" ]; then
  echo "SKIPPED: DISPLAY is not set; run this test under an X server (xvfb-run -a ctest)."
  exit 77
fi
command -v xdotool >/dev/null || { echo "SKIPPED: xdotool is not installed."; exit 77; }

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

"$prog" >out.txt 2>err.txt &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT

win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
  echo "FAIL: no window appeared"; cat err.txt; exit 1
fi
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# The main loop waiting for input must let the process sleep: under 1 % of
# a core over 5 seconds (utime + stime in 1/100 s).
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
xdotool mousemove --window "$win" 200 200
sleep 1
before=$(cpu)
sleep 5
after=$(cpu)
used=$((after - before))
echo "CPU while idling in the main loop for 5 s: $used ticks of 1/100 s"
idle_ok=1
[ "$used" -lt 5 ] || idle_ok=0
# The close button of the main window reacts to Esc; "y" answers "_YES".
xdotool key --window "$win" Escape
sleep 1
xdotool key --window "$win" y

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: kinora is still running after the quit was confirmed"; exit 1
fi
wait "$pid"
code=$?
trap - EXIT

status=0
[ "$idle_ok" -eq 1 ] || { echo "FAIL: the idle main loop used $used/500 of a core"; status=1; }
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; status=1; }
grep -qx "KINORA V0.9" out.txt || { echo "FAIL: no closing title in the output"; status=1; }
grep -qx "Please read the documentation for optimal use of this program." out.txt ||
  { echo "FAIL: no documentation line in the output"; status=1; }
cat out.txt
[ "$status" -eq 0 ] && echo "kinora quit cleanly with exit code 0"
exit "$status"
