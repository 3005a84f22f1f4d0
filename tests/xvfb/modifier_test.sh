#!/usr/bin/env bash
# Alt, Ctrl and Shift held with the mouse in a real window reach the BIOS
# shift flags as the editor needs them: at the press, and all the while a
# loop polls them (the band tools keep going while Alt or Ctrl stays down
# and end when it goes up). Left and right Shift are told apart. Modifiers
# pressed while another window had the keyboard count once the focus
# arrives; leaving the focus lets go of them, so none stays stuck.
#
#   modifier_test.sh PATH/TO/platform_demo WORK_DIR
set -uo pipefail

demo="$1"
work="$2"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
log="$work/out.txt"
err="$work/err.txt"
. "$(dirname "$0")/demo_lib.sh"

pid=""
other=""
finish() {
  for p in $pid $other; do
    if kill -0 "$p" 2>/dev/null; then kill "$p"; fi
  done
}
trap finish EXIT

"$demo" >"$log" 2>"$err" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
if [ -z "$wid" ]; then
  echo "FAIL: the window did not appear"
  cat "$log" "$err"
  exit 1
fi
expect "ready" || exit 1

# A second window to take the keyboard focus away. Side by side, so that
# the pointer over the first is over nothing else.
"$demo" >"$work/other.txt" 2>"$work/other_err.txt" &
other=$!
owid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$other" | head -n 1)
if [ -z "$owid" ]; then
  echo "FAIL: the second window did not appear"
  exit 1
fi
xdotool windowmove "$wid" 0 0
xdotool windowmove "$owid" 660 0
resize_window "$wid" 640 480
resize_window "$owid" 600 450
picture
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" "$(wx 320)" "$(wy 175)"
sleep 0.3

# Moves the pointer to an editing-screen pixel of the first window.
point() {
  xdotool mousemove --window "$wid" "$(wx "$1")" "$(wy "$2")"
  sleep 0.1
}
# Holds key $1 while clicking at ($2, $3), then lets it go.
click_with() {
  point "$2" "$3"
  xdotool keydown "$1"
  sleep 0.2
  xdotool click 1
  sleep 0.2
  xdotool keyup "$1"
}

# The left Shift at the press: flag 2; the right Shift: flag 1 only.
click_with Shift_L 50 100
expect "press 0 50 100 shift 2"
expect "release 0 50 100 shift 2"
# (By its key code: asked for the key by name, xdotool presses the left
# Shift along with it.)
click_with 62 60 110
expect "press 0 60 110 shift 1"
expect "release 0 60 110 shift 1"

# Alt held: a click, then the pointer moves with no button down; the loop
# sees every position with Alt set, and its end once Alt is up.
point 200 150
xdotool keydown Alt_L
sleep 0.2
xdotool click 1
expect "press 0 200 150 shift 8"
expect "band 8 from 200 150"
point 260 200
expect "band 8 at 260 200 shift 8"
point 300 230
expect "band 8 at 300 230 shift 8"
sleep 0.3
xdotool keyup Alt_L
expect "band 8 ended at 300 230 shift 0"
expect "release 0 200 150 shift 0"

# The right Alt sets the same flag.
point 100 200
xdotool keydown Alt_R
sleep 0.2
xdotool click 1
expect "press 0 100 200 shift 8"
expect "band 8 from 100 200"
xdotool keyup Alt_R
expect "band 8 ended at 100 200 shift 0"

# Ctrl held through a drag with the button down (what a window manager
# might take for itself with Alt).
point 400 120
xdotool keydown Control_L
sleep 0.2
xdotool mousedown 1
expect "press 0 400 120 shift 4"
expect "band 4 from 400 120"
point 450 160
expect "band 4 at 450 160 shift 4"
xdotool mouseup 1
sleep 0.2
point 470 180
expect "band 4 at 470 180 shift 4"
xdotool keyup Control_L
expect "band 4 ended at 470 180 shift 0"
expect "release 0 450 160 shift 0"

# Alt pressed while the other window has the keyboard, then the focus
# comes: the click finds Alt held, and its release ends the band.
xdotool windowfocus --sync "$owid"
sleep 0.2
xdotool keydown Alt_L
sleep 0.2
xdotool windowfocus --sync "$wid"
sleep 0.3
point 150 250
xdotool click 1
expect "press 0 150 250 shift 8"
expect "band 8 from 150 250"
xdotool keyup Alt_L
expect "band 8 ended at 150 250 shift 0"

# Ctrl held in a band, the focus taken away: the band ends there (the key
# is let go as far as the program knows), and after Ctrl went up in the
# other window and the focus came back, a click finds no flag set.
point 300 300
xdotool keydown Control_L
sleep 0.2
xdotool click 1
expect "press 0 300 300 shift 4"
expect "band 4 from 300 300"
xdotool windowfocus --sync "$owid"
expect "band 4 ended at 300 300 shift 0"
sleep 0.2
xdotool keyup Control_L
xdotool windowfocus --sync "$wid"
sleep 0.3
# The same with the left Shift, which no loop waits for.
xdotool keydown Shift_L
sleep 0.2
xdotool windowfocus --sync "$owid"
sleep 0.2
xdotool keyup Shift_L
xdotool windowfocus --sync "$wid"
sleep 0.3
point 310 310
xdotool click 1
expect "press 0 310 310 shift 0"
expect "release 0 310 310 shift 0"

xdotool key q
expect "bye"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
pid=""

report "all modifier checks passed"
