#!/bin/sh
# The fault trees shipped with scram, imported from MEF and calculated exactly
# by kestor and by scram (binary decision diagram, products limited to order 2
# so that scram does not write every cut set), side by side: the top event's
# probability at the mission time, the wall time in seconds and the peak
# memory in kB of each program.
#
#   bench/run-mef-benchmark.sh [kestor binary] [mission time]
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

# name | scram options | MEF files
models="two-train||TwoTrain/two_train.xml
two-train-ccf|--ccf 1|TwoTrain/common_cause.xml
theatre||Theatre/theatre.xml
lift||Lift/lift.xml
three-motor||ThreeMotor/three_motor.xml
chinese||Chinese/chinese.xml Chinese/chinese-basic-events.xml
high-prob||Chinese/chinese.xml Chinese/high-prob.xml
ne574||ne574/ne574.xml
baobab1||Baobab/baobab1.xml Baobab/baobab1-basic-events.xml
baobab2||Baobab/baobab2.xml Baobab/baobab2-basic-events.xml
cea9601||CEA9601/CEA9601.xml CEA9601/CEA9601-basic-events.xml"

printf '%-14s %-14s %-14s %9s %9s %10s %10s\n' model kestor scram "kestor s" "scram s" "kestor kB" "scram kB"
echo "$models" | while IFS='|' read -r name options files; do
    dir=$work/$name
    mkdir -p "$dir"
    imports=""
    paths=""
    for f in $files; do
        imports="$imports --import-mef=$input/$f"
        paths="$paths $input/$f"
    done
    # ours: the import, then the calculation at the mission time
    ours="-"
    ours_time="-"
    ours_mem="-"
    if (cd "$dir" && /usr/bin/time -f "%e %M" -o import.time "$kestor" $imports --model=m.xml >/dev/null 2>import.err &&
        /usr/bin/time -f "%e %M" -o calc.time "$kestor" --model=m.xml --st="$mission" --et="$(awk "BEGIN { print $mission + 1 }")" --dt=1 >/dev/null 2>calc.err); then
        ours=$(awk -F'\t' 'rows && NF >= 3 { q = $3 } /^t\tp\(t\)\tq\(t\)/ { rows = 1 } END { print q }' "$dir/m.xml.0.txt")
        ours_time=$(awk 'NR == FNR { t = $1; m = $2; next } { t += $1; if ($2 > m) m = $2 } END { printf "%.2f", t }' "$dir/import.time" "$dir/calc.time")
        ours_mem=$(awk '{ if ($2 > m) m = $2 } END { print m }' "$dir/import.time" "$dir/calc.time")
    else
        ours="refused"
        cat "$dir"/*.err | grep -v '^Calc\|^Model file' | head -2 | sed "s/^/  $name: /" >&2
    fi
    # scram: exact probability from its diagram
    theirs="-"
    if (cd "$dir" && /usr/bin/time -f "%e %M" -o scram.time scram --probability 1 --mission-time "$mission" -l 2 $options $paths -o scram.xml >/dev/null 2>scram.err); then
        theirs=$(sed -n 's/.*<sum-of-products [^>]*probability="\([^"]*\)".*/\1/p' "$dir/scram.xml" | head -1)
        read -r scram_time scram_mem <"$dir/scram.time"
    else
        theirs="failed"
        scram_time="-"
        scram_mem="-"
    fi
    printf '%-14s %-14s %-14s %9s %9s %10s %10s\n' "$name" "$ours" "$theirs" "$ours_time" "$scram_time" "$ours_mem" "$scram_mem"
done
