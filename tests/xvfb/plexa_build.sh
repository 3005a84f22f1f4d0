#!/usr/bin/env bash
# Starts the real plexa in a window and builds an animation as a user
# would, with the mouse and the keyboard: DISK, NEW ANIM with a title, ADD
# FACE (a triangle under the root), an F12 screenshot, DISK, SAVE ANIM;
# then Esc, the quit question answered, and checks the exit code, the
# closing text and the file written (the root and a triangle in one frame
# take 910 bytes).
#
#   plexa_build.sh PATH/TO/plexa WORK_DIR
set -uo pipefail

prog="$1"
work="$2"

source "$(dirname "$0")/demo_lib.sh"

rm -rf "$work"
mkdir -p "$work"
# plexa runs in a directory of a short name: the file chooser builds the
# path from its directory field, which holds 24 characters.
run=$(mktemp -d /tmp/plxXXXXX)
cd "$run" || exit 1

"$prog" >out.txt 2>err.txt &
pid=$!
finish() {
  kill "$pid" 2>/dev/null
  cp -r "$run"/. "$work"/ 2>/dev/null
  rm -rf "$run"
}
trap finish EXIT

win=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
  echo "FAIL: no window appeared"; cat err.txt; exit 1
fi
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# Window position of an editing-screen pixel: the 4:3 picture is centred
# in the window and as large as it allows.
eval "$(xdotool getwindowgeometry --shell "$win")"
if [ $((WIDTH * 3)) -ge $((HEIGHT * 4)) ]; then
  rh=$HEIGHT; rw=$((HEIGHT * 4 / 3))
else
  rw=$WIDTH; rh=$((WIDTH * 3 / 4))
fi
rx=$(((WIDTH - rw) / 2)); ry=$(((HEIGHT - rh) / 2))
wx() { echo $((rx + ($1 * rw + 639) / 640)); }
wy() { echo $((ry + ($1 * rh + 349) / 350)); }
# A click on the editing-screen pixel (x, y).
click() {
  xdotool mousemove --window "$win" "$(wx "$1")" "$(wy "$2")"
  sleep 0.2
  xdotool click 1
  sleep 0.3
  settle
}
keys() { xdotool key --window "$win" --delay 80 "$@"; sleep 0.3; settle; }
text() { xdotool type --window "$win" --delay 80 "$1"; sleep 0.3; settle; }

# The main window stands at (1, 1): DISK at (15, 24), ADD FACE at (131, 57).
click 50 32            # DISK
keys n                 # _NEW ANIM
text WALK; keys Return # the title
click 170 65           # ADD FACE
keys Return            # the picker's highlighted line: the root
text TRI; keys Return  # the name
keys Return            # 3 points, as offered
keys F12               # SHOT0001.PNG: the main window and the triangle
click 50 32            # DISK
keys s                 # _SAVE ANIM: the chooser, in the current directory
text WALK; keys Return
keys c                 # _CANCEL closes the menu
keys Escape            # the quit question
# _YES; the window goes away while the key is still being sent.
xdotool key --window "$win" y 2>/dev/null

for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: plexa is still running after the quit was confirmed"; exit 1
fi
wait "$pid"
code=$?

status=0
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; status=1; }
grep -qx "PLEXA V0.9" out.txt || { echo "FAIL: no closing title in the output"; status=1; }
grep -qx "Use it with KINORA V0.9" out.txt || { echo "FAIL: no line about kinora in the output"; status=1; }
if [ -f WALK.ANI ]; then
  size=$(stat -c %s WALK.ANI)
  [ "$size" -eq 910 ] || { echo "FAIL: WALK.ANI has $size bytes, not 910"; status=1; }
  head -c 8 WALK.ANI | grep -q "KINO-SEQ" || { echo "FAIL: WALK.ANI does not start with KINO-SEQ"; status=1; }
  for word in WALK ROOT TRI; do
    grep -qa "$word" WALK.ANI || { echo "FAIL: WALK.ANI does not hold $word"; status=1; }
  done
else
  echo "FAIL: no WALK.ANI was written"; ls -l; status=1
fi
[ -s SHOT0001.PNG ] || { echo "FAIL: F12 saved no screenshot"; status=1; }
cat out.txt
[ "$status" -eq 0 ] && echo "plexa built and saved an animation and quit cleanly with exit code 0"
exit "$status"
