#!/usr/bin/env bash
# Builds the Debian package of kinora, plexa and anitool (kinora-plexa):
# what `cmake --install` installs (the programs, their menu entries and
# icons, the samples and the manual pages) under /usr, the programs
# stripped, the copyright file made from LICENSE, the changelog, and the
# runtime dependencies computed from the programs' libraries by
# dpkg-shlibdeps. Package metadata: package/control, package/changelog,
# package/lintian-overrides.
#
#   tools/package.sh                      install what is missing, build
#                                         build/ and package it
#   tools/package.sh BUILD_DIR [OUT_DIR]  package a tree already built
#
# The .deb goes to OUT_DIR (default: the build directory); its path is the
# last line printed.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -eq 0 ]; then
  "$src/tools/deps.sh"
  cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$src/build" -j"$(nproc)"
  build="$src/build"
else
  build="$(cd "$1" && pwd)"
fi
out="$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)"
for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (tools/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/kpdebXXXXX)
trap 'rm -rf "$work"' EXIT
root="$work/root"
doc="$root/usr/share/doc/kinora-plexa"

# The build tree's list of a user's own installation stays as it was.
manifest="$build/install_manifest.txt"
[ -f "$manifest" ] && cp "$manifest" "$work/manifest"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
if [ -f "$work/manifest" ]; then cp "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
# Symbols, debugging information and the compiler's notes out, as Debian's
# own packaging strips.
strip --remove-section=.comment --remove-section=.note "$root"/usr/bin/*

# The copyright file: LICENSE's copyright line and notice (everything
# before the licence text) in Debian's machine-readable form, pointing to
# the licence text every Debian system has.
mkdir -p "$doc"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: kinora-plexa"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (C) //p' "$src/LICENSE" | head -n1)"
  echo "License: GPL-2+"
  sed -n '/^This program is free software/,/^GNU General Public License for more details/p' "$src/LICENSE" |
    sed 's/^$/./; s/^/ /'
  echo " ."
  echo " On Debian systems, the complete text of the GNU General Public License"
  echo " version 2 can be found in \"/usr/share/common-licenses/GPL-2\"."
} >"$doc/copyright"
gzip -9n -c "$src/package/changelog" >"$doc/changelog.gz"
install -D -m 0644 "$src/package/lintian-overrides" "$root/usr/share/lintian/overrides/kinora-plexa"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod go-w {} +

# Control file: the dependencies of every program in usr/bin, the size
# and the version from the changelog.
mkdir -p "$work/debian" "$root/DEBIAN"
cp "$src/package/control" "$src/package/changelog" "$work/debian/"
(
  cd "$work"
  dpkg-shlibdeps -Tdebian/substvars root/usr/bin/*
  dpkg-gencontrol -Proot -Tdebian/substvars -fdebian/files
)
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

dpkg-deb --root-owner-group -Zxz --build "$root" "$out" >"$work/deb.log" || { cat "$work/deb.log" >&2; exit 1; }
sed -n "s/^dpkg-deb: building package '.*' in '\(.*\)'\.$/\1/p" "$work/deb.log"
