#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program with the rest of
# the arguments, in the directory it was called from:
#   tools/run.sh kinora
#   tools/run.sh anitool info samples/WALK.ANI
# What the set-up and the build print goes to standard error, so a tool's
# own output can be piped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prog="${1:-kinora}"
(($#)) && shift
(
  cd "$root"
  tools/deps.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
) >&2
# Each program is built in its folder's build directory (kinora in
# build/animator, anitool in build/anitool).
bin="$(find "$root/build" -mindepth 1 -maxdepth 2 -type f -name "$prog" -perm -u+x -print -quit)"
if [ -n "$bin" ]; then
  exec "$bin" "$@"
else
  echo "$prog is not built yet; the build finished." >&2
  exit 1
fi
