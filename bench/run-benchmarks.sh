#!/usr/bin/env bash
# Whole-run benchmark: generated models of about 100, 1,000 and 5,000 nodes,
# calculated by the engine with a one-year grid (step 1 h, end 8760) and with
# the automatic grid, each with the fast evaluation and with the reference
# evaluation (every node re-walks its subtree; the engine runs it when the
# environment holds KESTOR_EVALUATION=literal or =reference). Prints wall time and peak
# memory of both and their ratio, and checks that both wrote the same files.
# The fast time is the median of three runs, the reference time one run.
#
# Then the long-tailed model (about 1,000 elements, 1,400 nodes: Weibull shapes
# 0.7 to 3, gamma shapes 1 to 3, means 300 h to 12,000 h) with the one-year
# grid, run with one thread and with every core (--threads), side by side:
# seconds, peak MiB, the ratio, and whether both wrote identical files.
#
#   bash bench/run-benchmarks.sh [sizes...]     e.g. bash bench/run-benchmarks.sh 100 1000
# Environment: KESTOR_BENCH_SCALE (mean-time scale of the parts, default 0.05),
#              KESTOR_BENCH_TIMEOUT (seconds per reference run, default 3600),
#              KESTOR_BENCH_GRIDS (default "year auto"),
#              KESTOR_BENCH_LONG_TAILED (0 leaves the long-tailed model out),
#              KESTOR_BENCH_DIR (where the runs write; default a fresh folder in
#              /dev/shm when there is one, so that the disk's write-back does not
#              blur the times of runs writing hundreds of megabytes of reports).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v /usr/bin/time >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq time; }
bash scripts/install-deps.sh
bash scripts/build.sh build-bench -DKESTOR_BUILD_BENCH=ON -DKESTOR_BUILD_TESTS=OFF -DKESTOR_BUILD_GUI=OFF
engine=$PWD/build-bench/engine/kestor
make_model=$PWD/build-bench/bench/kestor_make_model
scale=${KESTOR_BENCH_SCALE:-0.05}
limit=${KESTOR_BENCH_TIMEOUT:-3600}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 5000)
if [ -n "${KESTOR_BENCH_DIR:-}" ]; then
  work=$(mktemp -d -p "$KESTOR_BENCH_DIR")
elif [ -d /dev/shm ] && [ -w /dev/shm ]; then
  work=$(mktemp -d -p /dev/shm)
else
  work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT

# run DIR MODE ARGS... -> prints "seconds kilobytes" or "timeout"
run() {
  local dir=$1 mode=$2
  shift 2
  local env=()
  [ "$mode" = literal ] && env=(KESTOR_EVALUATION=literal)
  if (cd "$dir" && env "${env[@]}" timeout "$limit" /usr/bin/time -f '%e %M' -o time.txt \
        "$engine" --model=m.xml "$@" >stdout.txt 2>stderr.txt); then
    cat "$dir/time.txt"
  else
    echo timeout
  fi
}

printf '%-7s %-6s %12s %12s %12s %12s %8s %s\n' nodes grid fast_s literal_s fast_MiB literal_MiB ratio files
for n in "${sizes[@]}"; do
  for grid in ${KESTOR_BENCH_GRIDS:-year auto}; do
    if [ "$grid" = year ]; then args=(--et=8760 --dt=1); else args=(--auto=1); fi
    for mode in fast literal; do
      mkdir -p "$work/$mode"
      rm -f "$work/$mode"/*
      "$make_model" 2026 "$n" "$work/$mode/m.xml" 8 40 "$scale"
    done
    # The fast run is short and so the more exposed to the machine's noise:
    # its time is the median of three runs (memory the largest).
    fast_runs=()
    for _ in 1 2 3; do
      find "$work/fast" -name 'm.xml.*' -delete
      fast_runs+=("$(run "$work/fast" fast "${args[@]}")")
    done
    read -r fs fk < <(printf '%s\n' "${fast_runs[@]}" | sort -n | sed -n 2p)
    fk=$(printf '%s\n' "${fast_runs[@]}" | awk '{ if ($2 > m) m = $2 } END { print m }')
    lit=$(run "$work/literal" literal "${args[@]}")
    if [ "$lit" = timeout ]; then
      ls_=">$limit"; lk=-; ratio=">$(awk -v a="$limit" -v b="$fs" 'BEGIN{printf "%.1f", a/(b>0?b:0.01)}')"; same=-
    else
      read -r ls_ lk <<<"$lit"
      ratio=$(awk -v a="$ls_" -v b="$fs" 'BEGIN{printf "%.1f", a/(b>0?b:0.01)}')
      rm -f "$work"/*/time.txt
      if diff -rq "$work/fast" "$work/literal" >/dev/null; then same=identical; else same=DIFFERENT; fi
      lk=$(awk -v k="$lk" 'BEGIN{printf "%.1f", k/1024}')
    fi
    printf '%-7s %-6s %12s %12s %12s %12s %8s %s\n' "$n" "$grid" "$fs" "$ls_" \
      "$(awk -v k="$fk" 'BEGIN{printf "%.1f", k/1024}')" "$lk" "$ratio" "$same"
  done
done

# The long-tailed model: one thread against every core, on the same files.
if [ "${KESTOR_BENCH_LONG_TAILED:-1}" != 0 ]; then
  cores=$(nproc)
  echo
  printf '%-12s %-6s %-5s %7s %10s %10s %8s %s\n' model nodes grid threads seconds MiB ratio files
  for threads in 1 "$cores"; do
    mkdir -p "$work/t$threads"
    rm -f "$work/t$threads"/*
    "$make_model" 2026 1400 "$work/t$threads/m.xml" 8 60 1 long
  done
  nodes=$(grep -c '<element' "$work/t1/m.xml")
  read -r s1 k1 <<<"$(run "$work/t1" fast --et=8760 --dt=1 --threads=1)"
  read -r sn kn <<<"$(run "$work/t$cores" fast --et=8760 --dt=1 --threads="$cores")"
  rm -f "$work/t1/time.txt" "$work/t$cores/time.txt"
  if [ "$cores" = 1 ] || diff -rq "$work/t1" "$work/t$cores" >/dev/null; then same=identical; else same=DIFFERENT; fi
  printf '%-12s %-6s %-5s %7s %10s %10s %8s %s\n' long-tailed "$nodes" year 1 "$s1" \
    "$(awk -v k="$k1" 'BEGIN{printf "%.1f", k/1024}')" 1.0 ""
  printf '%-12s %-6s %-5s %7s %10s %10s %8s %s\n' long-tailed "$nodes" year "$cores" "$sn" \
    "$(awk -v k="$kn" 'BEGIN{printf "%.1f", k/1024}')" "$(awk -v a="$s1" -v b="$sn" 'BEGIN{printf "%.2f", a/(b>0?b:0.01)}')" "$same"
fi
