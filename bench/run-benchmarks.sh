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
# grid, run by the engine before the work on speed (built from its commit),
# and by this engine with one thread and with every core (--threads), side by
# side: seconds, peak MiB, the ratio to the engine before, and whether each
# wrote the files the engine before wrote.
#
# Between the two, the 1,000-node model with the one-year grid with and
# without the XML report (--report=xl): the calculation alone and the whole run.
# Last, that model's HTML report (--html): its size and the time to print it.
#
#   bash bench/run-benchmarks.sh [sizes...]     e.g. bash bench/run-benchmarks.sh 100 1000
# Environment: KESTOR_BENCH_SCALE (mean-time scale of the parts, default 0.05),
#              KESTOR_BENCH_TIMEOUT (seconds per reference run, default 3600),
#              KESTOR_BENCH_GRIDS (default "year auto"),
#              KESTOR_BENCH_LONG_TAILED (0 leaves the long-tailed model out),
#              KESTOR_BENCH_XML (0 leaves the runs with and without --report=xl out),
#              KESTOR_BENCH_HTML (0 leaves the HTML report of the 1,000-node model out),
#              KESTOR_BENCH_PYTHON (0 leaves the Python module's calculate and sweep out),
#              KESTOR_BENCH_BASELINE (the commit of the engine before, default 46ea83c),
#              KESTOR_BENCH_DIR (where the runs write; default a fresh folder in
#              /dev/shm when there is one, so that the disk's write-back does not
#              blur the times of runs writing hundreds of megabytes of reports).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/build-bench.sh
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

# The XML report (--report=xl) on the 1,000-node model with the one-year grid,
# beside the same run without it. "calculation": the library benchmark
# BM_RunYear (the To pass and the grid pass with the element files, every
# core), without and with the XML report's rows kept, the mean of three. "whole
# run": the engine, three runs of each in turns, the median and the largest
# peak memory; with the option it also writes the report itself after the
# calculation, about three times the bytes of the element files. The ratio is
# the time with the option over the time without; "files": whether both wrote
# the same element files and main report.
if [ "${KESTOR_BENCH_XML:-1}" != 0 ]; then
  bench_evaluation=$PWD/build-bench/bench/kestor_bench_evaluation
  read -r calc_text calc_xl < <(TMPDIR=$work "$bench_evaluation" --benchmark_filter='^BM_RunYear/' \
    --benchmark_format=csv 2>/dev/null | awk -F, '/BM_RunYear\/0/ { a = $3 } /BM_RunYear\/1/ { b = $3 } END { print a, b }')
  for l in text xl; do
    mkdir -p "$work/$l"
    rm -f "$work/$l"/*
    "$make_model" 2026 1000 "$work/$l/m.xml" 8 40 "$scale"
  done
  declare -A xtimes xmem
  for _ in 1 2 3; do
    for l in text xl; do
      find "$work/$l" -name 'm.xml.*' -delete
      if [ "$l" = xl ]; then
        r=$(run "$work/$l" fast --et=8760 --dt=1 --report=xl)
      else
        r=$(run "$work/$l" fast --et=8760 --dt=1)
      fi
      xtimes[$l]+="${r% *} "
      k=${r#* }
      [ "${xmem[$l]:-0}" -ge "$k" ] 2>/dev/null || xmem[$l]=$k
    done
  done
  if diff -rq -x time.txt -x m.xml.report.xml "$work/text" "$work/xl" >/dev/null; then same=identical; else same=DIFFERENT; fi
  rm -rf "$work/text" "$work/xl"
  median3() { printf '%s\n' $1 | sort -n | sed -n 2p; }
  run_text=$(median3 "${xtimes[text]}")
  run_xl=$(median3 "${xtimes[xl]}")
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/(b>0?b:0.01)}'; }
  mib() { awk -v k="$1" 'BEGIN{printf "%.1f", k/1024}'; }
  echo
  printf '%-7s %-6s %-5s %-12s %10s %10s %8s %s\n' report nodes grid measured seconds MiB ratio files
  printf '%-7s %-6s %-5s %-12s %10.2f %10s %8s %s\n' text 1000 year calculation "$calc_text" - 1.00 -
  printf '%-7s %-6s %-5s %-12s %10.2f %10s %8s %s\n' xl 1000 year calculation "$calc_xl" - "$(ratio "$calc_xl" "$calc_text")" -
  printf '%-7s %-6s %-5s %-12s %10s %10s %8s %s\n' text 1000 year "whole run" "$run_text" "$(mib "${xmem[text]}")" 1.00 "(reference)"
  printf '%-7s %-6s %-5s %-12s %10s %10s %8s %s\n' xl 1000 year "whole run" "$run_xl" "$(mib "${xmem[xl]}")" \
    "$(ratio "$run_xl" "$run_text")" "$same"
fi

# The Python module against the engine. "calculate": Model.calculate of the
# 1,000-node model with the one-year grid in the interpreter (arrays, no file)
# against the engine's run writing its reports, the median of three each.
# "sweep": 100 calculations of examples/pumping_station.xml from one
# interpreter against 100 engine runs; the engine's report writing is what
# calculate(write_reports=True) takes more than calculate(), and the ratio is
# the sweep's time over the engine's time minus that writing.
if [ "${KESTOR_BENCH_PYTHON:-1}" != 0 ] && [ -d build-bench/python/kestor ]; then
  py() { PYTHONPATH=$PWD/build-bench/python /usr/bin/python3 bench/python_calculations.py "$@"; }
  mkdir -p "$work/py"
  rm -f "$work/py"/*
  "$make_model" 2026 1000 "$work/py/m.xml" 8 40 "$scale"
  ptimes=() etimes=()
  for _ in 1 2 3; do
    find "$work/py" -name 'm.xml.*' -delete
    r=$(run "$work/py" fast --et=8760 --dt=1)
    etimes+=("${r% *}")
    ptimes+=("$(py "$work/py/m.xml" 8760 1 1)")
  done
  engine_s=$(printf '%s\n' "${etimes[@]}" | sort -n | sed -n 2p)
  python_s=$(printf '%s\n' "${ptimes[@]}" | sort -n | sed -n 2p)
  cp examples/pumping_station.xml "$work/py/p.xml"
  started=$(date +%s.%N)
  for _ in $(seq 100); do (cd "$work/py" && "$engine" --model=p.xml --et=8760 --dt=1 >/dev/null); done
  engines_s=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN{printf "%.2f", b-a}')
  sweep_s=$(py "$work/py/p.xml" 8760 1 100)
  sweep_reports_s=$(py "$work/py/p.xml" 8760 1 100 reports)
  rm -rf "$work/py"
  echo
  printf '%-9s %-6s %-5s %12s %12s %14s %8s\n' python nodes grid python_s engine_s engine-write_s ratio
  printf '%-9s %-6s %-5s %12s %12s %14s %8s\n' calculate 1000 year "$python_s" "$engine_s" - \
    "$(awk -v a="$python_s" -v b="$engine_s" 'BEGIN{printf "%.2f", a/(b>0?b:0.01)}')"
  printf '%-9s %-6s %-5s %12s %12s %14s %8s\n' "sweep 100" 10 year "$sweep_s" "$engines_s" \
    "$(awk -v e="$engines_s" -v w="$sweep_reports_s" -v s="$sweep_s" 'BEGIN{printf "%.2f", e-(w-s)}')" \
    "$(awk -v e="$engines_s" -v w="$sweep_reports_s" -v s="$sweep_s" 'BEGIN{d=e-(w-s); printf "%.2f", s/(d>0?d:0.01)}')"
fi

# The long-tailed model: the engine as it was before the work on speed (built
# from that commit of the history), this engine with one thread and with every
# core. The three take turns, five runs each (the machine's speed drifts: the
# median of five is the steadier figure); the median time and the largest
# peak memory are shown, the ratio against the engine before, and whether each
# wrote the very files the engine before wrote.
if [ "${KESTOR_BENCH_LONG_TAILED:-1}" != 0 ]; then
  cores=$(nproc)
  baseline=${KESTOR_BENCH_BASELINE:-46ea83c}
  before=""
  if git rev-parse -q --verify "$baseline^{commit}" >/dev/null 2>&1; then
    src=$PWD/build-bench/baseline-src
    rm -rf "$src" && mkdir -p "$src"
    git archive "$baseline" | tar -x -C "$src"
    cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOR_BUILD_TESTS=OFF \
      -DKESTOR_BUILD_GUI=OFF >/dev/null
    cmake --build "$src/build" --target kestor -j"$cores" >/dev/null
    before=$src/build/engine/kestor
  else
    echo "(commit $baseline is not in this clone's history: no comparison with the engine before)"
  fi
  labels=()
  [ -n "$before" ] && labels+=(before)
  labels+=(t1 "t$cores")
  for l in "${labels[@]}"; do
    mkdir -p "$work/$l"
    rm -f "$work/$l"/*
    "$make_model" 2026 1400 "$work/$l/m.xml" 8 60 1 long
  done
  nodes=$(grep -c '<element' "$work/t1/m.xml")
  declare -A times mem
  for _ in 1 2 3 4 5; do
    for l in "${labels[@]}"; do
      find "$work/$l" -name 'm.xml.*' -delete
      case $l in
        before) r=$(engine=$before run "$work/$l" fast --et=8760 --dt=1) ;;
        *) r=$(run "$work/$l" fast --et=8760 --dt=1 --threads="${l#t}") ;;
      esac
      times[$l]+="${r% *} "
      k=${r#* }
      [ "${mem[$l]:-0}" -ge "$k" ] 2>/dev/null || mem[$l]=$k
    done
  done
  rm -f "$work"/*/time.txt "$work"/*/stdout.txt "$work"/*/stderr.txt
  median() { printf '%s\n' $1 | sort -n | sed -n 3p; }
  ref=${labels[0]}
  echo
  printf '%-12s %-6s %-5s %-10s %10s %10s %8s %s\n' model nodes grid threads seconds MiB ratio files
  for l in "${labels[@]}"; do
    s_=$(median "${times[$l]}")
    base=$(median "${times[$ref]}")
    if [ "$l" = "$ref" ]; then same="(reference)"; elif diff -rq "$work/$ref" "$work/$l" >/dev/null; then same=identical; else same=DIFFERENT; fi
    case $l in before) th="1 (before)" ;; *) th=${l#t} ;; esac
    printf '%-12s %-6s %-5s %-10s %10s %10s %8s %s\n' long-tailed "$nodes" year "$th" "$s_" \
      "$(awk -v k="${mem[$l]}" 'BEGIN{printf "%.1f", k/1024}')" \
      "$(awk -v a="$base" -v b="$s_" 'BEGIN{printf "%.2f", a/(b>0?b:0.01)}')" "$same"
  done
fi

# The HTML report (--html) of the 1,000-node model with the one-year grid,
# with the importance measures at the end time: the document's size (it must
# stay under 20 MB) and the seconds headless Chromium takes to print it to
# PDF (under 10 s; untagged, as scripts/render-html-report.sh prints it), the
# median of three. KESTOR_BENCH_HTML=0 leaves it out.
if [ "${KESTOR_BENCH_HTML:-1}" != 0 ]; then
  mkdir -p "$work/html"
  "$make_model" 2026 1000 "$work/html/m.xml" 8 40 "$scale"
  r=$(run "$work/html" fast --et=8760 --dt=1 --importance --html)
  doc=$work/html/m.xml.report.html
  bytes=$(stat -c %s "$doc")
  renders=()
  for i in 1 2 3; do
    start=$(date +%s.%N)
    chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/html/profile" --no-pdf-header-footer --disable-pdf-tagging \
      --print-to-pdf="$work/html/m.pdf" "file://$doc" >/dev/null 2>&1
    renders+=("$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{printf "%.2f", b - a}')")
  done
  render=$(printf '%s\n' "${renders[@]}" | sort -n | sed -n 2p)
  pages=$(pdfinfo "$work/html/m.pdf" | awk '/^Pages:/ { print $2 }')
  echo
  printf '%-7s %-6s %-5s %10s %10s %10s %8s %s\n' report nodes grid run_s html_MB render_s pages within
  within=$(awk -v b="$bytes" -v s="$render" 'BEGIN{print (b < 20e6 && s < 10) ? "yes" : "NO"}')
  printf '%-7s %-6s %-5s %10s %10.2f %10s %8s %s\n' html 1000 year "${r% *}" "$(awk -v b="$bytes" 'BEGIN{print b/1e6}')" \
    "$render" "$pages" "$within"
  rm -rf "$work/html"
fi
