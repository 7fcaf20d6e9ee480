#!/usr/bin/env bash
# Pictures of the editor's results pages after a calculation of
# examples/pumping_station.xml on the year grid: the Curves page with two nodes
# (docs/kestorgui-curves.png), the main report's "Calculation model" table
# (docs/kestorgui-report-table.png) and the Summary page of a run with the
# Monte Carlo experiments and the elements ranked (docs/kestorgui-summary.png). Optional argument: the build directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ "$(id -u)" = 0 ]; then bash scripts/install-deps.sh; fi
if [ ! -d "$build" ]; then cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; fi
cmake --build "$build" --target kestor kestorgui_results_shot -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/pumping_station.xml "$work/station.xml"
mkdir -p docs
cat >"$work/shot.sh" <<SHOT
set -e
cd "$work"
for what in curves table summary; do
  case \$what in
    curves) out=kestorgui-curves.png ;;
    table) out=kestorgui-report-table.png ;;
    summary) out=kestorgui-summary.png ;;
  esac
  HOME="$work" KESTOR_ENGINE="$build/engine/kestor" "$build/gui/kestorgui_results_shot" \$what "$work/station.xml" \
    >"$work/\$what.log" 2>&1 &
  pid=\$!
  for i in \$(seq 1 180); do grep -q ready "$work/\$what.log" 2>/dev/null && break; sleep 1; done
  sleep 2
  import -window Kestor "$root/docs/\$out"
  kill \$pid
  wait \$pid 2>/dev/null || true
  echo "docs/\$out written"
done
SHOT
xvfb-run -a -s "-screen 0 1600x1200x24" bash "$work/shot.sh"
