#!/usr/bin/env bash
# Makes the README's pictures: the programs' own F12 screenshots, taken in
# their real windows under Xvfb, and an animated GIF and animated SVGs of
# samples exported by anitool.
#
#   tools/make_docs.sh [OUT_DIR]          (default docs/)
#
# Into OUT_DIR go plexa.png and kinora.png (the programs with a sample
# loaded), walk.gif (a sample played), logo.svg and logo-smooth.svg (a
# sample in steps and smoothly), and the user guide's pictures: the
# guide's walk-through "Your first animation" is carried out here, as a
# user would, with the mouse and the keyboard (plexa builds FIRST.ANI,
# kinora adds and poses its frames), screenshots are taken on the way
# (guide-*.png) and the result is exported as first.gif. At the end the
# animation made is checked, so a walk-through that no longer works stops
# the script.
#
# Installs what is missing and builds build/ as tools/test.sh does. With
# BUILD=DIR it takes the programs already built in DIR and installs and
# builds nothing (the test suite runs it so, into a scratch folder).
set -euo pipefail
trap 'echo "make_docs.sh: line $LINENO failed" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" != "--under-x" ]; then
  out="${1:-$root/docs}"
  if [ -z "${BUILD:-}" ]; then
    (
      cd "$root"
      tools/deps.sh
      cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
      cmake --build build -j"$(nproc)" --target kinora plexa anitool_program
    ) >&2
    BUILD="$root/build"
  fi
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (tools/deps.sh installs it)" >&2; exit 1; }
  command -v xdotool >/dev/null || { echo "xdotool is not installed (tools/deps.sh installs it)" >&2; exit 1; }
  mkdir -p "$out"
  export BUILD
  # A screen of its own, whatever display the caller has: nothing else
  # sends input there.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --under-x "$(cd "$out" && pwd)"
fi

out="$2"
build="$(cd "$BUILD" && pwd)"
anitool="$build/anitool/anitool"
declare -A bin=([kinora]="$build/animator/kinora" [plexa]="$build/builder/plexa")
for p in "${bin[@]}" "$anitool"; do
  [ -x "$p" ] || { echo "$p is not built" >&2; exit 1; }
done

# The programs run in a scratch directory of a short name: the file
# chooser's directory field shows 24 characters.
work=$(mktemp -d /tmp/kdXXXXX)
pid=""
finish() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap finish EXIT

# Waits until the program has taken in the input sent: a moment for the
# window system to pass it on, then until the program sleeps with its
# processor time standing still for a tenth of a second (it sleeps only
# while it waits for input or for the display). A loaded machine makes
# this wait longer, never makes input arrive before the program can take
# it: keys that arrive while a window is being built are thrown away.
settle() {
  sleep 0.2
  local last="" now
  for _ in $(seq 100); do
    now=$(awk '{ print $3, $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || return 0
    if [ "$now" = "$last" ] && [ "${now%% *}" = S ]; then return 0; fi
    last=$now
    sleep 0.1
  done
}

# Starts a program in the work directory and waits for its window.
start() {
  prog="$1"
  (cd "$work" && exec "${bin[$prog]}" >"$work/$prog.out" 2>"$work/$prog.err") &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$wid" ] || { echo "no window for $prog" >&2; cat "$work/$prog.err" >&2; exit 1; }
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  settle
  # The picture is 4:3 and centred in the window; a window position
  # inside each pixel of the 640 x 350 editing screen.
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if [ $((WIDTH * 3)) -ge $((HEIGHT * 4)) ]; then rh=$HEIGHT; rw=$((HEIGHT * 4 / 3)); else rw=$WIDTH; rh=$((WIDTH * 3 / 4)); fi
  rx=$(((WIDTH - rw) / 2)); ry=$(((HEIGHT - rh) / 2))
}

# The pointer onto the editing-screen pixel (x, y).
at() {
  xdotool mousemove --window "$wid" $((rx + ($1 * rw + 639) / 640)) $((ry + ($2 * rh + 349) / 350))
  settle
}
click() { at "$1" "$2"; xdotool click 1; settle; }
# Two presses in quick succession: a double click on a list's row.
double_click() { at "$1" "$2"; xdotool click --repeat 2 --delay 120 1; settle; }
keys() {
  for k in "$@"; do
    xdotool key "$k"
    settle
  done
}
type_text() { xdotool type --delay 60 "$1"; settle; }
# Clicks at (x, y) with the given key held (Shift_L, Alt_L ...).
click_holding() {
  at "$2" "$3"
  xdotool keydown "$1"; settle
  xdotool click 1; settle
  xdotool keyup "$1"; settle
}
# A band from (x1, y1) to (x2, y2) with Alt held: it selects when Alt is
# let go.
alt_band() {
  at "$1" "$2"
  xdotool keydown Alt_L; settle
  xdotool click 1; settle
  at $((($1 + $3) / 2)) $((($2 + $4) / 2))
  at "$3" "$4"
  xdotool keyup Alt_L; settle
}
# An editor tool from (x1, y1) to (x2, y2): the press that starts it, the
# pointer moved, the click that ends it. With a name, the screen is kept
# as OUT_DIR/NAME.png while the rubber band shows.
drag_tool() {
  click "$1" "$2"
  at $((($1 + $3) / 2)) $((($2 + $4) / 2))
  at "$3" "$4"
  [ -z "${5:-}" ] || shot "$5"
  xdotool click 1; settle
}
# Makes a number or text field's text empty: a click at its right end,
# then Backspace for every character it may hold.
clear_field() {
  click "$1" "$2"
  for _ in $(seq "$3"); do xdotool key BackSpace; done
  settle
}

# F12 and the screenshot it makes kept as OUT_DIR/NAME.png.
shots=0
shot() {
  shots=$((shots + 1))
  local file
  file=$(printf "%s/SHOT%04d.PNG" "$work" "$shots")
  xdotool key F12
  for _ in $(seq 50); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || { echo "no screenshot from $prog" >&2; exit 1; }
  settle
  cp "$file" "$out/$1.png"
  echo "$out/$1.png"
}

# Quits through the question and waits for the program to end.
quit() {
  keys q
  # The program may close its window between the key's press and release.
  xdotool key y 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$pid" || { echo "$prog did not end cleanly" >&2; cat "$work/$prog.err" >&2; exit 1; }
  pid=""
}

# Loads a file through the disk menu (the menu's DISK button at 57, 33).
load() {
  click 57 33
  keys l
  type_text "$1"
  keys Return
}

# The samples, for the README's top.
cp "$root/samples/SHAPE.ANI" "$root/samples/WALK.ANI" "$work/"
start plexa
load SHAPE.ANI
at 637 3
shot plexa
quit
start kinora
load WALK.ANI
keys plus plus          # frame 3
at 637 3
shot kinora
quit
"$anitool" gif "$work/WALK.ANI" "$out/walk.gif" --scale 2 --aspect
echo "$out/walk.gif"
"$anitool" svg "$root/samples/LOGO.ANI" "$out/logo.svg"
"$anitool" svg "$root/samples/LOGO.ANI" "$out/logo-smooth.svg" --smooth
echo "$out/logo.svg $out/logo-smooth.svg"

# Your first animation, in plexa: a new animation, two faces.
start plexa
click 57 33             # DISK
keys n                  # NEW ANIM
type_text FIRST; keys Return
keys f Return           # ADD FACE under the root (the highlighted line)
type_text BOX; keys Return
keys BackSpace 4 Return # 4 points
keys f Return
type_text GROUND; keys Return
keys BackSpace 4 Return
# The editor, with the new face's points selected. Coordinate (X, Y) is
# at screen (320 + 2X, 217 + 2Y) when not zoomed. The ground: its points
# dragged one by one to the corners of a long strip from (-150, 40) to
# (150, 60).
keys Return
keys e
drag_tool 320 137 20 297
drag_tool 400 217 620 297
drag_tool 320 297 620 337
drag_tool 240 217 20 337
# The box alone, then moved and turned.
keys n
click_holding Shift_L 400 217        # its point (40, 0): the whole face
keys m
drag_tool 320 217 100 241            # Move: 110 units left, 12 down
keys z
drag_tool 100 241 179 241 guide-rotate  # Rotate Z: 79 pixels, 0.79 radians
# Colours: VIEW, the box (second line of the list), Enter.
click 57 33
click 120 77
keys Return
clear_field 136 97 3; type_text 40; keys Return   # Color: 40
click 215 97                                      # Change: the palette editor
for _ in $(seq 9); do click 262 89; done          # red 30 up to 63
for _ in $(seq 3); do click 262 106; done         # green 30 to 42
for _ in $(seq 8); do click 118 123; done         # blue 30 down to 0
shot guide-palette
keys o                                            # OK
click 242 117                                     # the editor colours
double_click 260 118                              # BROWN
shot guide-face
keys Return
# The ground (third line): green, and behind the box, which it would
# otherwise cover, coming later in the list.
click 57 33
click 120 88
keys Return
clear_field 136 97 3; type_text 2; keys Return
click 242 117
double_click 260 151                              # GREEN
clear_field 240 147 6; type_text 10; keys Return  # Z: 10
keys Return
keys Return             # back to the main window
at 637 3
shot guide-plexa
click 57 33             # DISK
keys s                  # SAVE ANIM
type_text FIRST; keys Return
keys c                  # the menu's CANCEL
quit
[ -f "$work/FIRST.ANI" ] || { echo "plexa saved no FIRST.ANI" >&2; exit 1; }

# In kinora: frames.
start kinora
load FIRST.ANI
keys a                  # ADD: frame 2, a copy of frame 1
click 377 33            # the down arrow: frame 2
keys Return             # the editor
keys n
alt_band 30 175 170 305              # the box alone
keys m
drag_tool 100 250 540 250            # 220 units right
keys z
drag_tool 540 241 597 341            # a quarter turn: 57 + 100 pixels
keys Return
click 357 33            # the up arrow: frame 1
keys a                  # ADD, now with a frame after it: the question
at 637 3
shot guide-morph
keys y                  # halfway between frames 1 and 3
click 377 33            # frame 2, the new one
keys Return
keys m
drag_tool 320 217 320 177            # 20 units up
keys c
drag_tool 320 201 156 201 guide-scale  # Scale: 164 pixels left, factor 1.41
keys Return
click 377 33            # frame 3
clear_field 420 54 3; type_text 16; keys Return    # Steps: 16
clear_field 303 54 2; type_text 35; keys Return    # Rate: 35
at 637 3
shot guide-kinora
keys p                  # PLAY, until a key
sleep 2
keys space
click 57 33             # DISK
keys s                  # SAVE ANIM, under the name it was loaded from
keys Return
keys y                  # replace it
keys c
quit

"$anitool" check "$work/FIRST.ANI"
"$anitool" gif "$work/FIRST.ANI" "$out/first.gif" --scale 2 --aspect
echo "$out/first.gif"

# The walk-through's result as the guide describes it: the names, colours,
# rate and steps set on the way,
"$anitool" info "$work/FIRST.ANI" >"$work/info.txt"
for line in \
  "Rate:     35 (17.50 steps a second)" \
  "    2 BOX: face, 4 points, colour 40 #ffaa00, editor 6 BROWN" \
  "    3 GROUND: face, 4 points, colour 2 #00aa00, editor 2 GREEN" \
  "  1: 8 steps, 2 of 2 faces visible" \
  "  2: 8 steps, 2 of 2 faces visible" \
  "  3: 16 steps, 2 of 2 faces visible"; do
  grep -qxF -- "$line" "$work/info.txt" ||
    { echo "FIRST.ANI: anitool info has no line \"$line\":" >&2; cat "$work/info.txt" >&2; exit 1; }
done
# and each frame's faces, back to front, on the 320 x 200 playback page
# (coordinate (X, Y) at (160 + X, 100 + Y)): the ground the strip from
# (-150, 40) to (150, 60) behind the box; the box a square of side 56 on
# the ground, 110 units left in frame 1 and 110 right, a quarter turn on,
# in frame 3; in frame 2 halfway between them, where the corners' midpoints
# make a diamond 0.71 times as large, raised 20 units and scaled by 1.41.
ground="#00aa00 10,140 310,140 310,160 10,160"
box=("" "#ffaa00 78,84 78,140 22,140 22,84" "#ffaa00 199,92 160,131 121,92 160,53"
     "#ffaa00 298,140 242,140 242,84 298,84")
for n in 1 2 3; do
  "$anitool" svg "$work/FIRST.ANI" "$work/frame.svg" --frame "$n"
  faces=$(sed -n 's/^<polygon fill="\([^"]*\)" points="\([^"]*\)".*/\1 \2/p' "$work/frame.svg")
  [ "$faces" = "$ground"$'\n'"${box[$n]}" ] ||
    { printf 'FIRST.ANI frame %s: faces\n%s\nnot\n%s\n%s\n' "$n" "$faces" "$ground" "${box[$n]}" >&2; exit 1; }
done
echo "FIRST.ANI: as the walk-through makes it"
