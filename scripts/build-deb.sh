#!/usr/bin/env bash
# Builds the Debian package kestor_<version>_<arch>.deb with CPack.
#   scripts/build-deb.sh [--no-build] [build-dir [output-dir]]
# build-dir defaults to build-deb (configured here when it is new: optimised
# build with debug information, stripped in the package, without tests); an
# existing build directory is brought up to date and packaged as it is configured.
# --no-build packages the build directory as it is, without building (for tests
# that run while the programs of that build are in use).
# output-dir defaults to the build directory.
# Install the result with: dpkg -i kestor_*.deb && apt-get -f install
set -euo pipefail
cd "$(dirname "$0")/.."
build_first=1
if [ "${1:-}" = --no-build ]; then
  build_first=0
  shift
fi
build=${1:-build-deb}
out=${2:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOR_BUILD_TESTS=OFF >/dev/null
fi
if [ "$build_first" = 1 ]; then
  cmake --build "$build" -j"$(nproc)"
fi
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/kestor_*.deb
