#!/usr/bin/env bash
# Makes the README's pictures in docs/: an F12 screenshot of each program
# in its real window under Xvfb, with a sample loaded, and an animated GIF
# and animated SVGs of samples exported by anitool. Builds what it needs
# first.
#
#   tools/make_docs.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [ "${1:-}" != "--under-x" ]; then
  tools/deps.sh >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target kinora plexa anitool_program >&2
  mkdir -p docs
  build/anitool/anitool gif samples/WALK.ANI docs/walk.gif --scale 2 --aspect
  echo "docs/walk.gif"
  build/anitool/anitool svg samples/LOGO.ANI docs/logo.svg
  build/anitool/anitool svg samples/LOGO.ANI docs/logo-smooth.svg --smooth
  echo "docs/logo.svg docs/logo-smooth.svg"
  # A screen of its own, whatever display the caller has.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --under-x
fi

# Starts a program in a scratch directory holding a sample, loads the
# sample through the disk menu, presses the extra keys given, saves the
# screen with F12, quits, and keeps the screenshot as docs/PROGRAM.png.
# The directory's name is short: the file chooser shows 24 characters.
shot() {
  local prog="$1" sample="$2"
  shift 2
  local work pid wid
  work=$(mktemp -d /tmp/kdXXXXX)
  cp "samples/$sample" "$work/"
  (cd "$work" && exec "$root/build/${prog_dir[$prog]}/$prog" >out.txt 2>err.txt) &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$wid" ] || { echo "no window for $prog" >&2; cat "$work/err.txt" >&2; exit 1; }
  sleep 1
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  # The picture is 4:3 and centred; a window position inside each pixel
  # of the 640 x 350 editing screen.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if [ $((WIDTH * 3)) -ge $((HEIGHT * 4)) ]; then rh=$HEIGHT; rw=$((HEIGHT * 4 / 3)); else rw=$WIDTH; rh=$((WIDTH * 3 / 4)); fi
  rx=$(((WIDTH - rw) / 2)); ry=$(((HEIGHT - rh) / 2))
  # DISK (its button at 15, 24 in the main window at 2, 1), LOAD ANIM, the
  # name, Enter.
  xdotool mousemove --window "$wid" $((rx + (27 * rw + 639) / 640)) $((ry + (31 * rh + 349) / 350))
  sleep 0.3
  xdotool click 1
  sleep 0.5
  xdotool key l
  sleep 0.5
  xdotool type --delay 50 "$sample"
  xdotool key Return
  sleep 1
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.4
  done
  # The pointer out of the way (the screenshot leaves it out anyway).
  xdotool mousemove --window "$wid" $((rx + rw - 2)) $((ry + 2))
  xdotool key --window "$wid" F12
  for _ in $(seq 50); do
    [ -f "$work/SHOT0001.PNG" ] && break
    sleep 0.1
  done
  xdotool key --window "$wid" Escape
  sleep 0.5
  # The program may close its window between the key's press and release.
  xdotool key --window "$wid" y 2>/dev/null || true
  wait "$pid" || true
  [ -f "$work/SHOT0001.PNG" ] || { echo "no screenshot from $prog" >&2; exit 1; }
  cp "$work/SHOT0001.PNG" "docs/$prog.png"
  rm -rf "$work"
  echo "docs/$prog.png"
}

declare -A prog_dir=([kinora]=animator [plexa]=builder)
shot plexa SHAPE.ANI
# kinora on the third frame of the walk.
shot kinora WALK.ANI plus plus
