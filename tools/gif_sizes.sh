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
#
# Builds the benchmark in a Release tree, build-rel; with BUILD=DIR it
# takes the tree DIR as it is configured and builds only the benchmark.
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
build="${BUILD:-build-rel}"
if [ -z "${BUILD:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target anitool_bench >/dev/null
"$build/bench/anitool_bench" --benchmark_filter="$filter" "${extra[@]}"
