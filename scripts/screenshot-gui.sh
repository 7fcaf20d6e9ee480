#!/usr/bin/env bash
# Starts the model editor under a virtual X server with examples/pumping_station.xml
# as its default model (and element base) and saves a picture of its main window
# to docs/kestorgui.png. Optional argument: the build directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if [ "$(id -u)" = 0 ]; then bash scripts/install-deps.sh; fi
if [ ! -x "$build/gui/kestorgui" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target kestorgui -j2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The editor loads default.xml and default_base.xml from its working directory;
# a private HOME keeps stored window positions out of the picture.
cp examples/pumping_station.xml "$work/default.xml"
cp examples/pumping_station.xml "$work/default_base.xml"
mkdir -p docs
cat >"$work/shot.sh" <<SHOT
cd "$work"
HOME="$work" "$build/gui/kestorgui" >"$work/kestorgui.log" 2>&1 &
pid=\$!
sleep 4
import -window Kestor "$root/docs/kestorgui.png"
kill \$pid
SHOT
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/shot.sh"
echo "docs/kestorgui.png written"
