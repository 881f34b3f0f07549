#!/usr/bin/env bash
# Builds the Debian package: the release build without tests, in build/package, packed by CPack
# into build/package/vantrel_<version>_amd64.deb. Install it with
#   sudo apt-get install ./build/package/vantrel_<version>_amd64.deb
#
# usage: scripts/package.sh
# It builds on every core, or with VANTREL_JOBS jobs when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/jobs.sh
jobs=$(build_jobs)
require_packages "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs" >/dev/null
rm -f build/package/vantrel_*.deb
(cd build/package && cpack -G DEB >/dev/null)
echo "The package is $(echo build/package/vantrel_*.deb)"
