#!/usr/bin/env bash
# `cmake --install` into a fresh prefix, as a user installs: every program
# in bin, a menu entry for each windowed program that starts the installed
# program by its full path and names an icon installed in two sizes, and
# the samples, which the installed anitool accepts.
#
#   install_test.sh BUILD_DIR PROGRAM_WITH_ENTRY...
set -uo pipefail
build="$1"
shift

prefix=$(mktemp -d /tmp/kpiXXXXX)
trap 'rm -rf "$prefix"' EXIT
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  echo "FAIL: cmake --install"; cat "$prefix.log"; rm -f "$prefix.log"; exit 1
fi
rm -f "$prefix.log"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Width and height from a PNG's header, or nothing when it is no PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || return
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

[ -x "$prefix/bin/anitool" ] || fail "bin/anitool is missing"
for prog in "$@"; do
  [ -x "$prefix/bin/$prog" ] || fail "bin/$prog is missing"
  entry="$prefix/share/applications/$prog.desktop"
  if [ ! -f "$entry" ]; then
    fail "no menu entry for $prog"
    continue
  fi
  exec_line=$(grep -m1 '^Exec=' "$entry" | cut -d= -f2-)
  [ "$exec_line" = "$prefix/bin/$prog" ] || fail "$prog.desktop starts '$exec_line'"
  grep -qx 'Type=Application' "$entry" || fail "$prog.desktop is no application entry"
  grep -q '^Categories=.*Graphics;' "$entry" || fail "$prog.desktop is in no Graphics menu"
  icon=$(grep -m1 '^Icon=' "$entry" | cut -d= -f2-)
  for size in 128 256; do
    file="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ "$(png_size "$file")" = "$size $size" ] || fail "$file is no ${size} x ${size} PNG"
  done
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "$prog.desktop does not validate"
  fi
done

samples=("$prefix"/share/kinora-plexa/samples/*.ANI)
[ "${#samples[@]}" -ge 4 ] && [ -f "${samples[0]}" ] || fail "fewer than 4 samples installed"
"$prefix/bin/anitool" check "${samples[@]}" || fail "the installed anitool refuses a sample"

[ "$failures" -eq 0 ] && echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
exit $((failures > 0))
