#!/usr/bin/env bash
# Makes the explorer's icon from its own pictures: vantrel-explore --render draws, at each size a
# desktop's icon theme looks up, the small copy of the whole diagram that sits in the middle branch
# of the period-3 window, in the density style. The PNGs it writes under data/icons/ are the ones
# committed and installed; each keeps the view it shows in its View text chunk.
#
# usage: scripts/explore-icon.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
require_packages "${RUN_PACKAGES[@]}"

# The package's build: the release flags without the tests, so the icons come from the same
# program as the one that is shipped.
cmake --preset package >/dev/null
cmake --build --preset package -j "$(nproc)" --target vantrel-explore >/dev/null

# Zoomed in about 110 times along r and 9 times along x. Each pixel column takes 16 values of r
# instead of the default 4, so that at 16 pixels every column still meets the thin early branches
# and the tone map keeps them bright, where scaling a large picture down would average them into
# the black. The picture depends on the view alone, not on the number of threads, and libpng
# writes no time, so a rerun writes the same bytes.
view='r=3.8415:3.857&x=0.445:0.555&style=density&n=10000&m=1000&s=16&palette=magma'
for size in 16 22 24 32 48 64 128 256 512; do
    dir="data/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    build/package/vantrel-explore --render "$dir/vantrel-explore.png" --size "${size}x${size}" \
        --view "$view"
done
echo "Explorer icons written under data/icons/hicolor/"
