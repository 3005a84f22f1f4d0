#!/usr/bin/env bash
# Random-input runs of both programs under AddressSanitizer and UBSan, of
# any length: tools/monkey.sh [events, default 10000] [seed, default from
# the clock] [plexa|kinora|both, default both]
# The seed is printed; a failure prints it with the last inputs, and the
# same arguments replay the run exactly. Exit code 1 when a run failed.
set -euo pipefail
cd "$(dirname "$0")/.."
events="${1:-10000}"
seed="${2:-0}"
which="${3:-both}"
tools/deps.sh
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
cmake -S . -B build-asan -DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$(nproc)" --target monkey >/dev/null
# The programs' closing texts go to standard output; the report to standard
# error.
build-asan/tests/monkey/monkey "$events" "$seed" "$which" >/dev/null
