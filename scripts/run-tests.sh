#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build
# (unit, end-to-end and editor tests), the address + undefined sanitizer build,
# and a bounded fuzzing run of the file readers and the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j"$(nproc)")
bash scripts/build.sh build-asan -DKESTOR_SANITIZE=ON -DKESTOR_BUILD_GUI=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$(nproc)")
bash scripts/run-fuzz.sh
