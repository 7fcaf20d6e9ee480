#!/usr/bin/env bash
# Builds the Debian package kestor_<version>_<arch>.deb with CPack.
#   scripts/build-deb.sh [build-dir [output-dir]]
# build-dir defaults to build-deb (configured here when it is new: optimised
# build with debug information, stripped in the package, without tests); an
# existing build directory is brought up to date and packaged as it is configured.
# output-dir defaults to the build directory.
# Install the result with: dpkg -i kestor_*.deb && apt-get -f install
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
out=${2:-$build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTOR_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/kestor_*.deb
