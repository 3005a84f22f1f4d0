#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan) and runs each for a
# bounded time, one after another:
#   tools/fuzz.sh [seconds per target, default 600] [target...]
# Targets: loader (the file reader), roundtrip (read, save, read again),
# tree (plexa's object tree built from a file and back); default all three.
# Each keeps its corpus in build-fuzz/corpus/TARGET between runs; the seeds
# (files the format core writes, and samples/) are read, never changed.
# Exit 0 when every run ends without a finding; a finding leaves its input
# in the build directory (crash-*, leak-*, timeout-*) and the end of the log
# is shown. BUILD names another build directory than build-fuzz (the suite
# runs a short form in its own build tree).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$(realpath -m "${BUILD:-build-fuzz}")"
secs="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(loader roundtrip tree)
for t in "${targets[@]}"; do
  case "$t" in
    loader | roundtrip | tree) ;;
    *) echo "fuzz.sh: unknown target $t (loader, roundtrip, tree)" >&2; exit 2 ;;
  esac
done
tools/deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -DBUILD_FUZZ=ON -DSANITIZE=ON \
  -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target fuzz_seeds "${targets[@]/#/fuzz_}"
seeds=$build/seeds
mkdir -p "$seeds"
"$build"/tests/fuzz/fuzz_seeds "$seeds"
cp samples/*.ANI "$seeds"/
status=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  log=$build/fuzz-$t.log
  echo "== $t: $secs s, log $log"
  # The target's text screen goes to stdout (closed here); libFuzzer's own
  # report goes to the log. A clean run prints the closing coverage line
  # and the statistics, a finding the end of the log with the input's name.
  s=0
  (cd "$build" && tests/fuzz/fuzz_$t -max_total_time="$secs" -max_len=20000 \
    -dict="$root/tests/fuzz/ani.dict" -print_final_stats=1 -close_fd_mask=1 \
    "corpus/$t" seeds) >"$log" 2>&1 || s=$?
  if ((s)); then
    tail -n 60 "$log"
    status=$s
  else
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done|^stat::' "$log"
  fi
done
exit "$status"
