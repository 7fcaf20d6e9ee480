#!/bin/sh
# Minimal cut sets of fault trees shipped with scram, within an order limit,
# made by kestor (--cut-sets=N) and by scram (binary decision diagram, -l N)
# side by side: the number of sets of each order (order 1 first), the wall
# time in seconds and the peak memory in kB of each program.
#
#   bench/run-cut-sets-benchmark.sh [kestor binary] [mission time]
set -eu
kestor=${1:-build/engine/kestor}
mission=${2:-8760}
input=/usr/share/scram/input
case $kestor in /*) ;; *) kestor=$(pwd)/$kestor ;; esac
[ -x "$kestor" ] || { echo "no kestor binary at $kestor" >&2; exit 2; }
command -v scram >/dev/null || { echo "scram is not installed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | order limit | MEF files
models="two-train|2|TwoTrain/two_train.xml
baobab1|5|Baobab/baobab1.xml Baobab/baobab1-basic-events.xml
cea9601|3|CEA9601/CEA9601.xml CEA9601/CEA9601-basic-events.xml"

printf '%-10s %5s %-22s %-22s %9s %9s %10s %10s\n' model order kestor scram "kestor s" "scram s" "kestor kB" "scram kB"
echo "$models" | while IFS='|' read -r name order files; do
    dir=$work/$name
    mkdir -p "$dir"
    imports=""
    paths=""
    for f in $files; do
        imports="$imports --import-mef=$input/$f"
        paths="$paths $input/$f"
    done
    # ours: the import, then the sets at the mission time on a grid of that one point
    ours="-"
    ours_time="-"
    ours_mem="-"
    if (cd "$dir" && /usr/bin/time -f "%e %M" -o import.time "$kestor" $imports --model=m.xml >/dev/null 2>import.err &&
        /usr/bin/time -f "%e %M" -o calc.time "$kestor" --model=m.xml --cut-sets="$order" --st="$mission" \
            --et="$(awk "BEGIN { print $mission + 1 }")" --dt=1 >/dev/null 2>calc.err); then
        # "Order k<TAB>count" lines as counts of order 1, 2, ... N
        ours=$(awk -F'\t' -v n="$order" '/^Order / { split($1, w, " "); c[w[2]] = $2 }
            END { s = ""; for (k = 1; k <= n; ++k) s = s (k > 1 ? " " : "") (k in c ? c[k] : 0); print s }' \
            "$dir/m.xml.cutsets.txt")
        ours_time=$(awk 'NR == FNR { t = $1; next } { t += $1 } END { printf "%.2f", t }' "$dir/import.time" "$dir/calc.time")
        ours_mem=$(awk '{ if ($2 > m) m = $2 } END { print m }' "$dir/import.time" "$dir/calc.time")
    else
        ours="refused"
        cat "$dir"/*.err | grep -v '^Calc\|^Model file\|^Run refused' | head -1 | cut -c1-100 | sed "s/^/  $name: /" >&2
    fi
    # scram: the products of its diagram within the order limit
    theirs="failed"
    scram_time="-"
    scram_mem="-"
    if (cd "$dir" && /usr/bin/time -f "%e %M" -o scram.time scram --bdd -l "$order" --mission-time "$mission" $paths \
            -o scram.xml >/dev/null 2>scram.err); then
        theirs=$(sed -n 's/.*<sum-of-products [^>]*distribution="\([^"]*\)".*/\1/p' "$dir/scram.xml" | head -1)
        read -r scram_time scram_mem <"$dir/scram.time"
    fi
    printf '%-10s %5s %-22s %-22s %9s %9s %10s %10s\n' "$name" "$order" "$ours" "$theirs" "$ours_time" "$scram_time" \
        "$ours_mem" "$scram_mem"
done
