#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build
# (unit, end-to-end and editor tests), the address + undefined sanitizer build,
# and a bounded fuzzing run of the file readers and the command line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Options passed explicitly: whatever an earlier command left in the cache,
# this build has the tests and the editor.
bash scripts/build.sh build -DKESTOR_BUILD_TESTS=ON -DKESTOR_BUILD_GUI=ON -DKESTOR_SANITIZE=OFF
(cd build && ctest --no-tests=error --output-on-failure -j"$(nproc)")
bash scripts/build.sh build-asan -DKESTOR_SANITIZE=ON -DKESTOR_BUILD_GUI=OFF -DKESTOR_BUILD_TESTS=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --no-tests=error --output-on-failure -j"$(nproc)")
bash scripts/run-fuzz.sh
