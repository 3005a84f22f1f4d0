#!/usr/bin/env bash
# Builds the loader's fuzz target with clang (ASan + UBSan) and runs it for
# a bounded time: tools/fuzz.sh [seconds, default 600]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-600}"
tools/deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBUILD_FUZZ=ON -DSANITIZE=ON \
  -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_loader fuzz_seeds
corpus=build-fuzz/corpus
mkdir -p "$corpus"
build-fuzz/tests/fuzz/fuzz_seeds "$(cd "$corpus" && pwd)"
# The target's text screen goes to stdout (closed here); libFuzzer's own
# report goes to the log. A clean run prints the closing coverage line and
# the statistics, a finding the end of the log with the reproducer's name.
log=build-fuzz/fuzz.log
status=0
build-fuzz/tests/fuzz/fuzz_loader -max_total_time="$secs" -max_len=20000 \
  -print_final_stats=1 -close_fd_mask=1 "$corpus" >"$log" 2>&1 || status=$?
if ((status)); then
  tail -n 60 "$log"
else
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done|^stat::' "$log"
fi
exit "$status"
