#!/usr/bin/env bash
# The Debian package, built from the suite's build tree by
# tools/package.sh and unpacked into a scratch root (`dpkg -x`): the
# installed anitool runs on the installed samples; the programs are
# stripped; every library a program needs comes from a package the
# control file depends on; the menu entries start the programs in
# /usr/bin; every program has a manual page that man reads without
# complaint; the copyright file is LICENSE's; all files belong to root;
# and lintian finds no error or warning (its whole output is printed).
#
#   package_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src="$1"
build="$2"

scratch=$(mktemp -d /tmp/kppXXXXX)
trap 'rm -rf "$scratch"' EXIT
if ! "$src/tools/package.sh" "$build" "$scratch" >"$scratch/package.log" 2>&1; then
  echo "FAIL: tools/package.sh"; cat "$scratch/package.log"; exit 1
fi
deb=$(tail -n1 "$scratch/package.log")
[ -f "$deb" ] || { echo "FAIL: no package ('$deb')"; cat "$scratch/package.log"; exit 1; }
echo "package: $(basename "$deb")"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root="$scratch/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
# Every program the package installs, which must include these three.
mapfile -t programs < <(ls "$root/usr/bin" 2>/dev/null)
for prog in kinora plexa anitool; do
  [[ " ${programs[*]} " == *" $prog "* ]] || fail "usr/bin/$prog is missing"
done

# The installed anitool on the installed samples: each loads, and one
# exports a picture.
samples=("$root"/usr/share/kinora-plexa/samples/*.ANI)
[ "${#samples[@]}" -ge 4 ] && [ -f "${samples[0]}" ] || fail "fewer than 4 samples installed"
"$root/usr/bin/anitool" check "${samples[@]}" || fail "the installed anitool refuses a sample"
"$root/usr/bin/anitool" png "$root/usr/share/kinora-plexa/samples/WALK.ANI" "$scratch/walk.png" --frame 2 ||
  fail "the installed anitool exports no picture"
[ "$(od -An -tx1 -N8 "$scratch/walk.png" 2>/dev/null | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "the installed anitool's picture is no PNG"

# Every shared library a program needs belongs to a package in Depends.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for prog in "${programs[@]}"; do
  bin="$root/usr/bin/$prog"
  [ -x "$bin" ] || { fail "usr/bin/$prog is missing"; continue; }
  if readelf -S "$bin" | grep -q '\.debug_info\|\.symtab'; then fail "usr/bin/$prog is not stripped"; fi
  for lib in $(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$bin" | awk -v lib="$lib" '$1 == lib { print $3 }')
    owner=$( { dpkg -S "$path" || dpkg -S "$(readlink -f "$path")"; } 2>/dev/null | head -n1 | cut -d: -f1)
    [ -n "$owner" ] || { fail "$prog needs $lib, which no package holds"; continue; }
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
      fail "$prog needs $lib from $owner, which Depends lacks"
  done
done

for prog in kinora plexa; do
  entry="$root/usr/share/applications/$prog.desktop"
  [ "$(grep -m1 '^Exec=' "$entry" 2>/dev/null)" = "Exec=/usr/bin/$prog" ] || fail "$prog.desktop does not start /usr/bin/$prog"
  for size in 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$prog.png" ] || fail "no $size icon for $prog"
  done
done

for prog in "${programs[@]}"; do
  page="$root/usr/share/man/man1/$prog.1.gz"
  [ -f "$page" ] || { fail "no manual page for $prog"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $prog.1: $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -A1 '^NAME' | grep -q "^ *$prog - " || fail "$prog.1 names no $prog"
done

copyright="$root/usr/share/doc/kinora-plexa/copyright"
grep -qx "Copyright: $(sed -n 's/^Copyright (C) //p' "$src/LICENSE" | head -n1)" "$copyright" ||
  fail "the copyright file lacks LICENSE's copyright line"
grep -qx 'License: GPL-2+' "$copyright" || fail "the copyright file names no GPL-2+"
# LICENSE ends in the licence text unchanged.
tail -n "$(wc -l </usr/share/common-licenses/GPL-2)" "$src/LICENSE" | cmp -s - /usr/share/common-licenses/GPL-2 ||
  fail "LICENSE does not end in the GNU GPL version 2 as Debian has it"

others=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')
[ -z "$others" ] || fail "files not owned by root: $others"

if command -v lintian >/dev/null; then
  # Exit 2: an error found; anything else but 0: lintian itself failed.
  lintian --fail-on error,warning --tag-display-limit 0 --display-info "$deb" >"$scratch/lintian.log" 2>&1
  rc=$?
  # Run as root, lintian says so on every run; that line is not about the package.
  echo "lintian:"; grep -v 'running with root privileges' "$scratch/lintian.log"
  case $rc in
    0) ;;
    2) fail "lintian reports errors or warnings" ;;
    *) fail "lintian failed (exit $rc)" ;;
  esac
else
  fail "lintian is missing (tools/deps.sh installs it)"
fi

exit $((failures > 0))
