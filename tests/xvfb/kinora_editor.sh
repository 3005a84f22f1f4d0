#!/usr/bin/env bash
# The vector editor in the real kinora window, driven with the mouse and
# the keyboard as a user would: load a file, open the editor with Enter,
# select the left square with a band (Alt held while dragging), move the
# selection 20 pixels right with the Move tool, return, save under a new
# name, quit; then the saved file must hold the left square 10 units
# further right and the right square where it was.
#
#   kinora_editor.sh PATH/TO/kinora PATH/TO/anim_file_helper OUTPUT_DIR
#
# The program runs in a short scratch directory, so that the test rests on
# the editor and not on how the file chooser shows a deep directory of long
# names. Its screenshots (F12) and output are copied to OUTPUT_DIR.
set -uo pipefail

prog="$1"
helper="$2"
output="$3"

# The skip without an X server, fail and report, the picture's mapping.
. "$(dirname "$0")/demo_lib.sh"
rm -rf "$output"
mkdir -p "$output"
work=$(mktemp -d /tmp/keXXXXX)
cd "$work" || exit 1
log="$work/out.txt"
err="$work/err.txt"
"$helper" write "$work/WALK.ANI" || { echo "FAIL: could not write the animation"; exit 1; }

pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  cp -f "$work"/*.PNG "$work"/out.txt "$work"/err.txt "$output"/ 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

"$prog" >out.txt 2>err.txt &
pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
if [ -z "$wid" ]; then
  echo "FAIL: no window appeared"; cat err.txt; exit 1
fi
sleep 1
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"

picture
point() {
  xdotool mousemove --window "$wid" "$(wx "$1")" "$(wy "$2")"
  sleep 0.2
}
keys() {
  xdotool key --delay 150 "$@"
  sleep 0.3
  settle
}

# DISK, LOAD ANIM, the name, Enter.
point 27 31
xdotool click 1
sleep 0.5
keys l
xdotool type --delay 50 "WALK.ANI"
keys Return
# Enter in the main window opens the editor. Loading selected every point:
# NONE first.
keys Return
keys n

# Alt held: press at coordinate (-70, -20) (screen 180, 177), drag to
# (-30, 20) (screen 260, 257), let go of the button, then of Alt.
point 180 177
xdotool keydown Alt_L
sleep 0.3
xdotool mousedown 1
sleep 0.2
for x in 200 220 240 260; do
  point "$x" $((177 + (x - 180)))
done
# The band waits for the pointer or for Alt without burning the processor:
# well under a quarter of a core while both stay still for 2 s.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
sleep 0.3
before=$(ticks)
sleep 2
used=$(($(ticks) - before))
echo "CPU while a band waits for 2 s: $used ticks of 1/$hz s"
[ $((used * 4)) -lt $((2 * hz)) ] || fail "the band loop used too much CPU"
xdotool mouseup 1
sleep 0.3
xdotool keyup Alt_L
sleep 0.5
xdotool key --window "$wid" F12
sleep 0.5

# The Move tool: press anywhere in the view, 20 pixels right, click.
keys m
point 300 300
xdotool click 1
sleep 0.3
point 310 300
point 320 300
xdotool click 1
sleep 0.5
xdotool key --window "$wid" F12
sleep 0.5

# RETURN (Enter); DISK, SAVE ANIM as OUT.ANI; close the menu; quit.
keys Return
point 27 31
xdotool click 1
sleep 0.5
keys s
for _ in $(seq 12); do xdotool key BackSpace; done
xdotool type --delay 50 "OUT.ANI"
keys Return
keys Escape
keys Escape
keys y

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "kinora is still running after the quit was confirmed"
  report ""
  exit 1
fi
wait "$pid"
code=$?
pid=""

[ "$code" -eq 0 ] || fail "exit code $code"
if [ ! -f OUT.ANI ]; then
  fail "OUT.ANI was not saved"
  ls -l
else
  got=$("$helper" points "$work/OUT.ANI")
  expected="1 1 -50 -10
1 2 -30 -10
1 3 -30 10
1 4 -50 10
1 5 0 -10
1 6 20 -10
1 7 20 10
1 8 0 10"
  if [ "$got" != "$expected" ]; then
    fail "the saved points differ"
    diff <(echo "$expected") <(echo "$got")
  fi
fi
report "the band selected the left square and Move took it 10 units right"
