#!/usr/bin/env bash
# Measures anitool's exports of every sample and of the largest animation
# the limits allow (bench/largest_animation.h), in one run: the time and
# the size of the GIF, the videos (MP4 and WebM, 4:2:0 and lossless) and
# the SVGs (steps and smooth), beside what one would do without the video
# export: the steps as PNG files (anitool png) encoded by the ffmpeg
# command line at the steps' rate (Rate / 2 a second) with the same
# encoders and settings. Prints two Markdown tables (sizes, then wall-clock
# seconds with the processor seconds after a slash) for the README.
#
#   tools/measure_exports.sh [FILE.ANI...]
#
# With files named, only those are measured (not the samples and the
# largest animation). Builds a Release tree in build-rel; with BUILD=DIR it
# takes the tree DIR as it is configured and builds only what it needs
# there. The ffmpeg command line is only the measuring stick: it is
# installed here, not by deps.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

tools/deps.sh >&2
if ! command -v ffmpeg >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq ffmpeg >&2
fi
if [ -n "${BUILD:-}" ]; then
  build="$BUILD"
else
  build="$root/build-rel"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if (($#)); then
  files=("$@")
  cmake --build "$build" -j2 --target anitool_program >&2
else
  files=(samples/*.ANI "$work/LARGEST.ANI")
  cmake --build "$build" -j2 --target anitool_program make_largest >&2
  "$build/bench/make_largest" "$work/LARGEST.ANI"
fi
anitool="$build/anitool/anitool"

# Runs a command, adding "wall cpu" (seconds) to $work/times.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$work/t" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  awk '{printf "%.2f %.2f\n", $1, $2 + $3}' "$work/t"
}

# The settings of anitool's own encoders (anitool/video_writer.cpp).
x264=(-c:v libx264 -preset medium -tune animation -crf 18 -pix_fmt yuv420p)
vp9=(-c:v libvpx-vp9 -crf 24 -b:v 0 -deadline good -cpu-used 4 -row-mt 1 -pix_fmt yuv420p)

columns=(gif mp4 webm mp4-lossless webm-lossless svg svg-smooth png png+ffmpeg-mp4 png+ffmpeg-webm)
declare -A size secs
names=()
for file in "${files[@]}"; do
  name="$(basename "$file" .ANI)"
  names+=("$name")
  out="$work/$name"
  mkdir -p "$out"
  rate=$("$anitool" info "$file" --json | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["playedRate"])')
  run() {  # column, output, anitool arguments...
    local column="$1" output="$2"
    shift 2
    secs[$name/$column]=$(timed "$anitool" "$@")
    size[$name/$column]=$(du -sb "$output" | cut -f1)
  }
  run gif "$out/a.gif" gif "$file" "$out/a.gif"
  run mp4 "$out/a.mp4" video "$file" "$out/a.mp4"
  run webm "$out/a.webm" video "$file" "$out/a.webm"
  run mp4-lossless "$out/l.mp4" video "$file" "$out/l.mp4" --lossless
  run webm-lossless "$out/l.webm" video "$file" "$out/l.webm" --lossless
  run svg "$out/a.svg" svg "$file" "$out/a.svg"
  run svg-smooth "$out/s.svg" svg "$file" "$out/s.svg" --smooth
  run png "$out/png" png "$file" "$out/png"
  for kind in mp4 webm; do
    if [ "$kind" = mp4 ]; then codec=("${x264[@]}"); else codec=("${vp9[@]}"); fi
    encode=$(timed ffmpeg -nostdin -y -loglevel error -framerate "$rate/2" -i "$out/png/%04d.png" "${codec[@]}" \
      "$out/f.$kind")
    # The user's way: the PNG export, then ffmpeg.
    secs[$name/png+ffmpeg-$kind]=$(echo "${secs[$name/png]} $encode" | awk '{printf "%.2f %.2f\n", $1 + $3, $2 + $4}')
    size[$name/png+ffmpeg-$kind]=$(stat -c %s "$out/f.$kind")
  done
done

table() {  # kind: size or time
  printf '| |'
  for c in "${columns[@]}"; do printf ' %s |' "$c"; done
  printf '\n|---|'
  for c in "${columns[@]}"; do printf -- '---|'; done
  printf '\n'
  for n in "${names[@]}"; do
    printf '| %s |' "$n"
    for c in "${columns[@]}"; do
      if [ "$1" = size ]; then
        printf ' %s |' "$(awk -v b="${size[$n/$c]}" 'BEGIN { if (b >= 1e6) printf "%.1f MB", b / 1e6; else printf "%.1f KB", b / 1e3 }')"
      else
        printf ' %s |' "$(echo "${secs[$n/$c]}" | awk '{printf "%s / %s", $1, $2}')"
      fi
    done
    printf '\n'
  done
}
echo "Sizes:"
echo
table size
echo
echo "Seconds (wall / processor):"
echo
table time
