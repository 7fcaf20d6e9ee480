#!/usr/bin/env bash
# Starts the model editor under a virtual X server with examples/pumping_station.xml
# as its default model (and element base) and saves a picture of its main window
# to docs/kestorgui.png; then opens a generated model of 5,000 nodes, starts a
# calculation (F5) and saves a picture of the run in progress (progress shown,
# Cancel enabled) to docs/kestorgui-run.png. Optional argument: the build
# directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ "$(id -u)" = 0 ]; then bash scripts/install-deps.sh; fi
if [ ! -x "$build/gui/kestorgui" ] || [ ! -x "$build/engine/kestor" ] || [ ! -x "$build/bench/kestor_make_model" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target kestorgui kestor kestor_make_model -j2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The editor loads default.xml and default_base.xml from its working directory;
# a private HOME keeps stored window positions out of the picture.
cp examples/pumping_station.xml "$work/default.xml"
cp examples/pumping_station.xml "$work/default_base.xml"
mkdir -p docs "$work/run"
"$build/bench/kestor_make_model" 2026 5000 "$work/run/plant.xml" 8 40 1
cat >"$work/shot.sh" <<SHOT
cd "$work"
HOME="$work" "$build/gui/kestorgui" >"$work/kestorgui.log" 2>&1 &
pid=\$!
sleep 4
import -window Kestor "$root/docs/kestorgui.png"
kill \$pid
wait \$pid || true

# A run in progress: the model named on the command line, F5 starts the
# calculation, the picture is taken while the engine works.
cd "$work/run"
HOME="$work" KESTOR_ENGINE="$build/engine/kestor" "$build/gui/kestorgui" "$work/run/plant.xml" >"$work/run.log" 2>&1 &
pid=\$!
sleep 5
window=\$(xdotool search --name 'plant.xml' | head -n 1)
xdotool windowactivate --sync "\$window" 2>/dev/null || xdotool windowfocus --sync "\$window"
xdotool key --window "\$window" F5
sleep 3
import -window "\$window" "$root/docs/kestorgui-run.png"
kill \$pid
SHOT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shot.sh"
echo "docs/kestorgui.png and docs/kestorgui-run.png written"
