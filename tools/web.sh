#!/usr/bin/env bash
# The browser edition: installs what is missing (Debian's emscripten among
# it), builds the static site into build-web/site/ and, with --serve, serves
# it on 127.0.0.1 (Python's http.server; PORT, default 8000):
#   tools/web.sh
#   tools/web.sh --serve [PORT]
# then open http://127.0.0.1:8000/ in a browser.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tools/deps.sh
# Debian's emscripten runs its tools on Debian's Node.js, which finds the
# modules they need (acorn, terser ...) only along this path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten's system libraries come prebuilt with Debian's package, in a
# frozen cache (/usr/share/emscripten/cache) that is only read: the first
# build neither builds nor downloads any, and needs no writable cache.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build build-web -j"$(nproc)"
echo "The site is in build-web/site/"
if [ "${1:-}" = "--serve" ]; then
  port="${2:-8000}"
  echo "Serving it on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
fi
