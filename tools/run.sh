#!/usr/bin/env bash
# Installs what is missing, builds, and starts a program: tools/run.sh kinora
set -euo pipefail
cd "$(dirname "$0")/.."
prog="${1:-kinora}"
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x "build/$prog" ]; then
  exec "build/$prog"
else
  echo "$prog is not built yet; the build finished." >&2
fi
