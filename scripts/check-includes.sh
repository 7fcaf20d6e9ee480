#!/usr/bin/env bash
# Checks the include structure of the sources:
#  - the library's stages: every rel_*.h belongs to the stage of its folder
#    (rel/core, rel/model, rel/io, rel/calc, rel/report, rel/sim, rel/exchange,
#    lowest first; the run drivers at the top of rel/ above them all), and no
#    file of rel/ includes a header of a higher stage than its own;
#  - the editor: no header of gui/ includes itself through other headers of gui/.
# Prints one line per fault (file:line, the header and both stages, or the
# cycle) and fails when there is one. Usage: check-includes.sh [project root]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

stages="core model io calc report sim exchange"

# One line per header: "header<TAB>rank<TAB>stage<TAB>path"; the drivers at the top rank above the stages.
headers() {
    local rank=0 stage
    for stage in $stages; do
        [ -d "rel/$stage" ] && find "rel/$stage" -name '*.h' -printf "%f\t$rank\t$stage\t%p\n"
        rank=$((rank + 1))
    done
    find rel -maxdepth 1 -name '*.h' -printf "%f\t$rank\tdrivers\t%p\n"
}

# Every quoted include of a file of rel/: "path<TAB>line<TAB>header".
rel_includes() {
    find rel -name '*.h' -o -name '*.cpp' | sort | while read -r f; do
        awk -v f="$f" '/^[ \t]*#[ \t]*include[ \t]*"/ {
            h = $0; sub(/^[^"]*"/, "", h); sub(/".*$/, "", h); n = split(h, part, "/")
            print f "\t" FNR "\t" part[n] }' "$f"
    done
}

status=0

if [ -d rel ]; then
    if ! awk -F'\t' -v stages="$stages" '
        BEGIN { n = split(stages, list, " "); for (i = 1; i <= n; ++i) stage_rank[list[i]] = i - 1 }
        FNR == NR {
            if ($1 in rank) { print "rel: " $1 " is in two stages (" where[$1] " and " $4 ")"; bad = 1; next }
            rank[$1] = $2; stage[$1] = $3; where[$1] = $4; next
        }
        {
            own = $1; sub(/^.*\//, "", own)
            if (own in rank) { r = rank[own]; s = stage[own] }
            else if ($1 ~ /^rel\/[^\/]+$/) { r = 99; s = "drivers" }
            else { s = $1; sub(/^rel\//, "", s); sub(/\/.*$/, "", s); r = (s in stage_rank) ? stage_rank[s] : -1 }
            if (!($3 in rank) || r < 0) next
            if (rank[$3] > r) {
                print $1 ":" $2 ": stage " s " includes " $3 " of the higher stage " stage[$3]
                bad = 1
            }
        }
        END { exit bad }' <(headers) <(rel_includes); then
        status=1
    fi
fi

if [ -d gui ]; then
    if ! find gui -name '*.h' | sort | while read -r f; do
            awk -v f="$f" '/^[ \t]*#[ \t]*include[ \t]*"/ {
                h = $0; sub(/^[^"]*"/, "", h); sub(/".*$/, "", h); n = split(h, part, "/")
                own = f; sub(/^.*\//, "", own)
                print own "\t" part[n] "\t" f ":" FNR }' "$f"
            done | awk -F'\t' '
        { edges[$1] = edges[$1] " " $2; place[$1 SUBSEP $2] = $3; if (!($1 in node)) order[++nodes] = $1; node[$1] = 1 }
        # Depth-first search; a header met again while still on the path closes a cycle.
        function visit(h,    list, n, i, c, k, text) {
            state[h] = 1; path[++depth] = h
            n = split(edges[h], list, " ")
            for (i = 1; i <= n; ++i) {
                c = list[i]
                if (!(c in node)) continue
                if (state[c] == 1) {
                    text = ""
                    for (k = depth; k >= 1; --k) { text = path[k] " -> " text; if (path[k] == c) break }
                    print "gui: include cycle " text c " (" place[h SUBSEP c] ")"
                    bad = 1
                } else if (state[c] == 0) {
                    visit(c)
                }
            }
            --depth; state[h] = 2
        }
        END { for (i = 1; i <= nodes; ++i) if (state[order[i]] == 0) visit(order[i]); exit bad }'; then
        status=1
    fi
fi

exit $status
