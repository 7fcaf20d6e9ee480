#!/usr/bin/env bash
# Cost of the importance report: 10 time points against the one-year grid
# pass (step 1 h, end 8760) on a generated model of about 5,000 nodes.
# Prints the evaluation-only figures of kestor_bench_importance, then whole
# engine runs of the one-year grid without and with --importance (10 times),
# each the median of three.
#
#   bash bench/run-importance-benchmark.sh [nodes]     default 5000
# Environment: KESTOR_BENCH_SCALE (mean-time scale of the parts, default 0.05),
#              KESTOR_BENCH_DIR (where the runs write; default a fresh folder
#              in /dev/shm when there is one).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-bench.sh
nodes=${1:-5000}
scale=${KESTOR_BENCH_SCALE:-0.05}
parent=${KESTOR_BENCH_DIR:-/dev/shm}
[ -d "$parent" ] && [ -w "$parent" ] || parent=${TMPDIR:-/tmp}
work=$(mktemp -d -p "$parent")
trap 'rm -rf "$work"' EXIT

echo "Evaluation only:"
build-bench/bench/kestor_bench_importance "$nodes" "$scale"

# median of three runs of the engine in $work, in seconds
median_run() {
  local times=()
  for _ in 1 2 3; do
    find "$work" -name 'm.xml.*' -delete
    local s e
    s=$(date +%s.%N)
    (cd "$work" && "$engine" --model=m.xml --et=8760 --dt=1 "$@" >/dev/null)
    e=$(date +%s.%N)
    times+=("$(awk -v a="$s" -v b="$e" 'BEGIN{printf "%.3f", b-a}')")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

"$make_model" 2026 "$nodes" "$work/m.xml" 8 40 "$scale"
plain=$(median_run)
with=$(median_run --importance=876,1752,2628,3504,4380,5256,6132,7008,7884,8760)
echo
echo "Whole runs, one-year grid:"
printf '%-7s %12s %16s %12s\n' nodes plain_s importance_s extra_s
printf '%-7s %12s %16s %12s\n' "$nodes" "$plain" "$with" "$(awk -v a="$plain" -v b="$with" 'BEGIN{printf "%.3f", b-a}')"
