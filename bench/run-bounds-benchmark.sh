#!/usr/bin/env bash
# The bounds on work a hostile model could make unbounded, timed: each
# hostile case is refused in a fraction of a second, and a large valid case
# just inside the bound is accepted and done.
#
#   MEF export: three nested counts of 100 (a million copies of the element;
#     refused) against counts of 35 (42,875 events, 88,272 events and gates;
#     written).
#   Monte Carlo, one experiment each: a normal life of mean -1e30 h with
#     repairs of 1e-30 h and an exponential life of mean 1e-6 h (refused)
#     against an exponential life of mean 0.02 h repaired in 0.02 h over a
#     year (some 876,000 events an experiment, just inside the bound of a
#     million a unit), 10 experiments.
#   Threads: a 1,000-node generated model, one-year grid, with --threads=1024
#     against --threads set to the cores.
# Prints seconds (wall) and peak MiB of each run, its exit status and the
# first line of what it said on standard error.
#
#   bash bench/run-bounds-benchmark.sh
# Environment: KESTOR_BENCH_DIR (where the runs write; default a fresh folder
#              in /dev/shm when there is one).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-bench.sh
parent=${KESTOR_BENCH_DIR:-}
if [ -z "$parent" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then parent=/dev/shm; fi
work=$(mktemp -d ${parent:+-p "$parent"})
trap 'rm -rf "$work"' EXIT

# Groups of count n nested three deep around one exponential element.
nested() {
  local n=$1
  printf '<element type="or" label="Root">'
  for i in 0 1 2; do printf '<element type="and" label="G%d" count_or="%d">' "$i" "$n"; done
  printf '<element type="element" label="Cell"><fail distr="exp" med="1000"/></element>'
  printf '</element></element></element></element>\n'
}

# One maintained element: its law's attributes and its repair time.
maintained() {
  printf '<maint><item id="1" label="crew" interval="0" detect="0" coming="0" supply="0"/></maint>'
  printf '<element type="or" label="Root"><element type="element" label="Unit"><fail %s/>' "$1"
  printf '<maint id="1" repair_time="%s"/></element></element>\n' "$2"
}

# case NAME MODEL-FILE ARGS...: one timed run in a folder of its own.
case_run() {
  local name=$1 model=$2
  shift 2
  local dir=$work/$name
  mkdir -p "$dir"
  cp "$model" "$dir/m.xml"
  local status=0
  (cd "$dir" && /usr/bin/time -f '%e %M' -o time.txt "$engine" --model=m.xml "$@" >stdout.txt 2>stderr.txt) || status=$?
  # The last line: time(1) puts "Command exited with non-zero status" first.
  read -r seconds kib < <(tail -1 "$dir/time.txt")
  local said
  said=$(grep -v '^Fail\|^Error range$' "$dir/stderr.txt" | head -1 | cut -c1-110 || true)
  printf '%-28s %8s %9s %6s  %s\n' "$name" "$seconds" "$(awk -v k="$kib" 'BEGIN{printf "%.1f", k/1024}')" "$status" "$said"
}

nested 100 >"$work/bomb.xml"
nested 35 >"$work/wide.xml"
maintained 'distr="normal" med="-1e30" dev="1"' 1e-30 >"$work/normal.xml"
maintained 'distr="exp" med="1e-6"' 1e-6 >"$work/micro.xml"
maintained 'distr="exp" med="0.02"' 0.02 >"$work/busy.xml"
"$make_model" 2026 1000 "$work/large.xml" 8 40 0.05
cores=$(nproc)

printf '%-28s %8s %9s %6s  %s\n' run seconds peak_MiB status said
case_run mef-counts-100x3-refused "$work/bomb.xml" --export-mef=m.mef
case_run mef-counts-35x3-written "$work/wide.xml" --export-mef=m.mef
case_run mc-normal-refused "$work/normal.xml" --et=8760 --calc=mc --mc-runs=1 --threads=1
case_run mc-micro-mean-refused "$work/micro.xml" --et=8760 --calc=mc --mc-runs=1 --threads=1
case_run mc-876k-events-done "$work/busy.xml" --et=8760 --calc=mc --mc-runs=10 --threads=1
case_run threads-1024 "$work/large.xml" --et=8760 --dt=1 --threads=1024
case_run "threads-$cores" "$work/large.xml" --et=8760 --dt=1 --threads="$cores"
