#!/usr/bin/env bash
# Random-input runs of both programs under AddressSanitizer and UBSan, of
# any length: tools/monkey.sh [events, default 10000] [seed, default from
# the clock] [plexa|kinora|both, default both]
# The seed is printed; a failure prints it with the last inputs, and the
# same arguments replay the run exactly. Exit code 1 when a run failed.
# The summary on standard error counts the program runs by start, the
# inputs by window on top and the refusals reached.
#
# BUILD names a build directory to use instead of build-asan, as it is
# configured (a new one is configured with the sanitizers); the suite runs
# a short form in its own build tree that way. ccache speeds up the build
# when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
events="${1:-10000}"
seed="${2:-0}"
which="${3:-both}"
build="${BUILD:-build-asan}"
tools/deps.sh
if [ -z "${BUILD:-}" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake -S . -B "$build" -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target monkey >/dev/null
# The programs' closing texts go to standard output; the report to standard
# error.
"$build"/tests/monkey/monkey "$events" "$seed" "$which" >/dev/null
