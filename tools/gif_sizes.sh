#!/usr/bin/env bash
# anitool's GIFs beside gifsicle -O3's: every sample and the largest
# animation within the limits, at the default size and at --scale 2
# --aspect, each exported by anitool and optimised by gifsicle, with both
# sizes and times, and a check that both files show the same pictures for
# the same time (bench/anitool_bench.cpp). gifsicle is Debian's, installed
# here when missing: it is the yardstick only, nothing builds with it.
#
#   tools/gif_sizes.sh           the whole table (a minute or two)
#   tools/gif_sizes.sh --quick   the samples at the default size only
set -euo pipefail
cd "$(dirname "$0")/.."
filter='AgainstGifsicle'
extra=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
if [ "${1:-}" = "--quick" ]; then
  filter='AgainstGifsicle/(SHAPE|WALK|BALL|LOGO)/scale1'
  extra=(--benchmark_min_time=0.05)
fi
tools/deps.sh
if ! command -v gifsicle >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq gifsicle
fi
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-rel -j"$(nproc)" --target anitool_bench >/dev/null
build-rel/bench/anitool_bench --benchmark_filter="$filter" "${extra[@]}"
