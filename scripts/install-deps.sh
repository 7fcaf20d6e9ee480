#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(g++ make cmake pkg-config libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev
          libwxgtk3.2-dev xvfb xauth imagemagick xdotool clang libclang-rt-14-dev
          pandoc man-db groff-base dpkg-dev desktop-file-utils shared-mime-info libglib2.0-bin
          librandom123-dev nettle-dev
          libexpat1-dev  # tests only: a strict XML parser checks that every XML output is well-formed
          python3-html5lib chromium poppler-utils  # tests only: the HTML report parsed strictly, printed and counted
          python3-dev python3-pybind11 pybind11-dev python3-numpy  # the Python module
          python3-pytest python3-pandas  # its tests (pandas is optional for the module, tested when installed)
          scram)  # scram: test oracle for the MEF export and the importance measures only, never linked or shipped
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
