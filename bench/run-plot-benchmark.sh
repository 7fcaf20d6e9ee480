#!/usr/bin/env bash
# Redraw of the Curves page's plot with five nodes of 8,760 points each (and
# the SVG writer and the reading of an element file of that length), timed by
# Google Benchmark under a virtual X server.
#
#   bash bench/run-plot-benchmark.sh [benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build-bench-plot -DKESTOR_BUILD_BENCH=ON -DKESTOR_BUILD_TESTS=OFF
xvfb-run -a -s "-screen 0 1600x1200x24" build-bench-plot/bench/kestor_bench_plot "$@"
