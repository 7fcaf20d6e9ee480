#!/usr/bin/env bash
# Installs what is missing, builds, and calculates the bundled example model.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Its own build folder: the test command never finds a build without tests.
bash scripts/build.sh build-example -DKESTOR_BUILD_TESTS=OFF -DKESTOR_BUILD_GUI=OFF
work=$(mktemp -d)
cp examples/pumping_station.xml "$work/"
./build-example/engine/kestor --model="$work/pumping_station.xml" --auto=1 --inspectk=2 --inspectl=0.05
status=$?
echo "Reports written next to the model in $work:"
ls "$work"
exit $status
