#!/usr/bin/env bash
# Drives platform_demo in a real window: pointer positions and clicks, typed
# keys, F12 screenshots compared with the picture the program itself
# reports, the pointer set by the program, Alt+Enter, and the CPU time the
# program takes while it idles. (Modifiers with the mouse: modifier_test.sh.)
#
#   window_test.sh PATH/TO/platform_demo WORK_DIR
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
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
}
trap finish EXIT

# Without a display the graphics start fails with the program's own line
# (and SDL's reason on standard error) instead of running invisibly.
nodisplay=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$demo" 2>"$work/nodisplay.txt")
code=$?
if [ "$nodisplay" != "BGI error..." ] || [ "$code" -ne 0 ]; then
  fail "without a display: '$nodisplay', exit code $code"
  cat "$work/nodisplay.txt"
fi

"$demo" >"$log" 2>"$err" &
pid=$!

wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^platform_demo$' | head -n 1)
if [ -z "$wid" ]; then
  echo "FAIL: the window did not appear"
  cat "$log" "$err"
  exit 1
fi
expect "ready" || exit 1
echo "window $wid"

picture
echo "window size ${WIDTH}x${HEIGHT}"
screen=$(xdotool getdisplaygeometry)
echo "display size ${screen/ /x}"
xdotool mousemove --window "$wid" "$(wx 320)" "$(wy 175)"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.3

# Clicks at known points: the logged press and release positions are the
# editing-screen pixels under the host pointer.
for point in "100 50" "0 0" "639 349" "321 174"; do
  set -- $point
  xdotool mousemove --window "$wid" "$(wx "$1")" "$(wy "$2")"
  sleep 0.1
  xdotool click 1
  expect "press 0 $1 $2 shift 0"
  expect "release 0 $1 $2 shift 0"
done

# In a window of another shape the picture has bars at the sides (or at
# the top and bottom); the mapping goes through the picture alone. (Sizes
# that fit an 800 x 600 screen, with a picture at least 640 x 350.)
width0=$WIDTH
height0=$HEIGHT
for size in "760 500" "660 580"; do
  set -- $size
  xdotool windowsize "$wid" "$1" "$2"
  for _ in $(seq 50); do
    picture
    [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] && break
    sleep 0.1
  done
  for point in "100 50" "639 349" "0 0"; do
    set -- $point
    xdotool mousemove --window "$wid" "$(wx "$1")" "$(wy "$2")"
    sleep 0.1
    xdotool click 1
    expect "release 0 $1 $2 shift 0"
  done
done
# Off the picture, on a bar: the nearest edge.
xdotool mousemove --window "$wid" 0 $((ry - 10))
sleep 0.1
xdotool click 1
expect "release 0 0 0 shift 0"
xdotool windowsize "$wid" "$width0" "$height0"
for _ in $(seq 50); do
  picture
  [ "$WIDTH" = "$width0" ] && [ "$HEIGHT" = "$height0" ] && break
  sleep 0.1
done

# Right button.
xdotool mousemove --window "$wid" "$(wx 200)" "$(wy 300)"
sleep 0.1
xdotool click 3
expect "press 1 200 300 shift 0"
expect "release 1 200 300 shift 0"

# Typed keys.
mark
xdotool type --delay 30 "aZ1 "
xdotool key Return Escape BackSpace Tab Up Down Left Right Home End Prior Next Insert Delete F1 F10 F11
xdotool key shift+F1 ctrl+F2 alt+F3 ctrl+Left ctrl+Right ctrl+Home ctrl+End ctrl+Prior ctrl+Next ctrl+a ctrl+z alt+x
expected="key 97 shift 0
key 90 shift 0
key 49 shift 0
key 32 shift 0
key 13 shift 0
key 27 shift 0
key 8 shift 0
key 9 shift 0
key 0 72 shift 0
key 0 80 shift 0
key 0 75 shift 0
key 0 77 shift 0
key 0 71 shift 0
key 0 79 shift 0
key 0 73 shift 0
key 0 81 shift 0
key 0 82 shift 128
key 0 83 shift 128
key 0 59 shift 128
key 0 68 shift 128
key 0 133 shift 128
key 0 84 shift 130
key 0 95 shift 132
key 0 106 shift 136
key 0 115 shift 132
key 0 116 shift 132
key 0 119 shift 132
key 0 117 shift 132
key 0 132 shift 132
key 0 118 shift 132
key 1 shift 132
key 26 shift 132
key 0 45 shift 136"
want=$(echo "$expected" | wc -l)
for _ in $(seq 100); do [ "$(since_mark | wc -l)" -ge "$want" ] && break; sleep 0.05; done
sleep 0.3
got=$(since_mark)
if [ "$(echo "$got" | sed 's/ shift [0-9]*$//')" != "$(echo "$expected" | sed 's/ shift [0-9]*$//')" ]; then
  fail "keys differ"
  diff <(echo "$expected") <(echo "$got")
fi
# The shift flags are sampled when the program reads the key, which may be
# after the modifier went up again; only the codes are compared exactly.
# Insert toggles the insert flag (bit 7): off again.
xdotool key Insert
expect "key 0 82 shift 0"

# Compares two PNG files once both are complete (up to 5 s).
same_png() {
  for _ in $(seq 50); do
    if [ -f "$2" ] && "$demo" --compare "$1" "$2" >/dev/null 2>&1; then
      echo "$2: same as $1"
      return 0
    fi
    sleep 0.1
  done
  "$demo" --compare "$1" "$2"
  fail "$2 differs from $1"
  return 1
}

# F12 saves the emulated screen (not passed on as a key) next to the
# program, exactly as the program sees it, under a new name each time.
mark
xdotool key r
expect "ref REF1.PNG written"
xdotool key F12
same_png REF1.PNG SHOT0001.PNG
# A name taken in any case is skipped.
touch shot0002.png
xdotool key F12
same_png REF1.PNG SHOT0003.PNG
[ -s shot0002.png ] && fail "shot0002.png was overwritten"
if since_mark | grep -q "key 0 134"; then fail "F12 was passed to the program"; fi

# The same in the 320 x 200 mode.
xdotool key v
expect "mode 320 200"
xdotool key r
expect "ref REF2.PNG written"
xdotool key F12
same_png REF2.PNG SHOT0004.PNG
xdotool key v
expect "mode 640 350"

# The program moves the pointer: the host pointer follows to the middle of
# the picture, and a click there reports that pixel.
xdotool mousemove --window "$wid" "$(wx 10)" "$(wy 10)"
sleep 0.2
xdotool key m
expect "moved 320 175"
sleep 0.3
eval "$(xdotool getmouselocation --shell)"
eval "$(xdotool getwindowgeometry --shell "$wid" | sed 's/^/WIN_/')"
px=$((X - WIN_X)); py=$((Y - WIN_Y))
if [ $((px - $(wx 320))) -gt 1 ] || [ $(($(wx 320) - px)) -gt 1 ] ||
   [ $((py - $(wy 175))) -gt 1 ] || [ $(($(wy 175) - py)) -gt 1 ]; then
  fail "host pointer at $px,$py, expected $(wx 320),$(wy 175)"
fi
xdotool click 1
expect "press 0 320 175 shift 0"

# Retrace waits: each catches the next retrace (a wait that wakes after the
# short retrace pulse is over would miss it and go on to the next).
mark
xdotool key t
expect "key 116 shift 0"
for _ in $(seq 200); do since_mark | grep -q "^35 retraces" && break; sleep 0.05; done
refreshes=$(since_mark | sed -n 's/^35 retraces in \([0-9]*\) refreshes$/\1/p')
echo "35 retraces in ${refreshes:-?} refreshes"
if [ -z "$refreshes" ] || [ "$refreshes" -gt 35 ]; then fail "retrace waits missed retraces"; fi

# A program that comes back late for the timer interrupt it waits for
# (the host kept it off the processor) gets it at once, not together with
# the next one: playback counts them and would drop a step. The host may
# keep it off longer now and then, so most rounds, not all, must show it;
# sleeping on to the next interrupt shows it in none.
mark
xdotool key l
expect "key 108 shift 0"
for _ in $(seq 200); do since_mark | grep -q "^late idles" && break; sleep 0.05; done
single=$(since_mark | sed -n 's/^late idles: \([0-9]*\) of 20 .*/\1/p')
echo "late idles: ${single:-?} of 20 returned after one interrupt"
if [ -z "$single" ] || [ "$single" -lt 10 ]; then fail "a late Idle slept on past the interrupt it waited for"; fi

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

# A loop that polls the mouse while the button is held is slowed down by
# the backend instead of burning a core, and still sees the pointer move.
xdotool mousemove --window "$wid" "$(wx 300)" "$(wy 200)"
sleep 0.1
xdotool mousedown 1
expect "press 0 300 200 shift 0"
xdotool key h
expect "key 104 shift 0"
sleep 0.5
before=$(ticks)
sleep 2
after=$(ticks)
used=$((after - before))
echo "CPU while polling for 2 s: $used ticks of 1/$hz s"
# Well under a quarter of a core (a spinning loop takes all of one).
if [ $((used * 4)) -ge $((2 * hz)) ]; then fail "polling CPU use too high"; fi
xdotool mousemove --window "$wid" "$(wx 400)" "$(wy 100)"
sleep 0.2
xdotool mouseup 1
expect "held until 400 100"

# Alt+Enter switches to full screen and back; it is no key for the program.
# (Last of the pointer checks: without a window manager to carry it out,
# SDL's idea of the window size and the real one part.)
mark
xdotool key alt+Return
sleep 0.5
xdotool key alt+Return
sleep 0.5
xdotool key x
expect "key 120 shift 0"
if [ "$(since_mark | head -n 1)" != "key 120 shift 0" ]; then fail "Alt+Enter was passed to the program"; fi

# Idling: the program waits for input and takes (almost) no processor time.
sleep 1
before=$(ticks)
sleep 5
after=$(ticks)
used=$((after - before))
echo "CPU while idling for 5 s: $used ticks of 1/$hz s ($((used * 1000 / (5 * hz)))/1000 of a core)"
# Under 1 % of a core.
if [ $((used * 100)) -ge $((5 * hz)) ]; then fail "idle CPU use too high"; fi

xdotool key q
expect "bye"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code"
pid=""

report "all window checks passed"
