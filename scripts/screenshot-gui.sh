#!/usr/bin/env bash
# Starts the model editor under a virtual X server with examples/pumping_station.xml
# as its default model (and element base) and saves a picture of its main window
# to docs/kestorgui.png; then opens a generated model of 1,000 nodes, sets a
# fixed grid of 6,000 points on the Options page, starts the calculation (F5)
# and saves a picture of the run in progress (progress shown, Cancel enabled)
# to docs/kestorgui-run.png. Optional argument: the build
# directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ "$(id -u)" = 0 ]; then bash scripts/install-deps.sh; fi
if [ ! -x "$build/gui/kestorgui" ] || [ ! -x "$build/engine/kestor" ] || [ ! -x "$build/bench/kestor_make_model" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOR_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" --target kestorgui kestor kestor_make_model -j2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The editor loads default.xml and default_base.xml from its working directory;
# a private HOME keeps stored window positions out of the picture.
cp examples/pumping_station.xml "$work/default.xml"
cp examples/pumping_station.xml "$work/default_base.xml"
mkdir -p docs "$work/run"
"$build/bench/kestor_make_model" 2026 1000 "$work/run/plant.xml" 8 40 1
cat >"$work/shot.sh" <<SHOT
cd "$work"
HOME="$work" "$build/gui/kestorgui" >"$work/kestorgui.log" 2>&1 &
pid=\$!
sleep 4
import -window Kestor "$root/docs/kestorgui.png"
kill \$pid
wait \$pid || true

# A run in progress: the model named on the command line; on the Options
# page (positions in the 960x729 window of a first start) Autosizer is
# unticked and the grid 0 to 6000 step 1 typed; F5 starts the calculation,
# the picture is taken while the engine works through the grid.
cd "$work/run"
HOME="$work" KESTOR_ENGINE="$build/engine/kestor" "$build/gui/kestorgui" "$work/run/plant.xml" >"$work/run.log" 2>&1 &
pid=\$!
sleep 5
window=\$(xdotool search --name 'plant.xml' | head -n 1)
xdotool windowactivate --sync "\$window" 2>/dev/null || xdotool windowfocus --sync "\$window" || true
click() { xdotool mousemove --window "\$window" "\$1" "\$2" click 1; sleep 0.3; }
click 892 687
click 500 191
for field in "225 0" "262 6000" "299 1"; do
  set -- \$field
  click 540 "\$1"
  xdotool key --window "\$window" ctrl+a
  xdotool type --window "\$window" "\$2"
done
click 365 687
xdotool key --window "\$window" F5
# The engine states its progress once its grid has begun: shots are taken
# until the progress bar (toolbar, right of the command line) shows blue.
for i in \$(seq 1 120); do
  sleep 0.5
  import -window "\$window" "$work/run.png"
  fill=\$(convert "$work/run.png" -crop 120x4+400+43 -format "%[fx:mean.b-mean.r]" info:)
  if awk -v f="\$fill" 'BEGIN { exit !(f > 0.1) }'; then break; fi
done
cp "$work/run.png" "$root/docs/kestorgui-run.png"
kill \$pid
SHOT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shot.sh"
echo "docs/kestorgui.png and docs/kestorgui-run.png written"
