#!/usr/bin/env bash
# Installs what is missing, builds (the programs, and the site of the
# browser edition), and runs the whole test suite (the window tests under
# Xvfb, the browser's in headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
# The browser edition's site, for the tests in headless Chromium.
tools/web.sh
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j2
