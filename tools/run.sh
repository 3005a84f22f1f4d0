#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts it with the rest
# of the arguments, in the directory it was called from:
#   tools/run.sh kinora
#   tools/run.sh anitool info samples/WALK.ANI
# What the set-up and the build print goes to standard error, so a tool's
# own output can be piped. BUILD names the build directory (default build;
# configured when it has no cache yet).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${BUILD:-$root/build}")"
prog="${1:-kinora}"
(($#)) && shift
# anitool's target has a name of its own (its folder's library is anitool).
target="$prog"
[ "$prog" = anitool ] && target=anitool_program
(
  cd "$root"
  tools/deps.sh
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" -j"$(nproc)" --target "$target"
) >&2
# Each program is built in its folder's build directory (kinora in
# build/animator, anitool in build/anitool).
bin="$(find "$build" -mindepth 1 -maxdepth 2 -type f -name "$prog" -perm -u+x -print -quit)"
if [ -n "$bin" ]; then
  exec "$bin" "$@"
else
  echo "$prog is not built yet; the build finished." >&2
  exit 1
fi
