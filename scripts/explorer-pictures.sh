#!/usr/bin/env bash
# Renders the explorer's pictures in docs/explorer.md with vantrel-explore itself: the whole
# diagram in both styles, a zoom into the period-doubling cascade, the period-3 window and the
# copy of the diagram in its middle branch, and the cascade again at a depth where binary64 has
# fewer values than the picture has columns. The PNGs it writes under docs/ are the ones committed;
# each carries its view in its View text chunk, and a rerun writes the same bytes on any platform.
#
# usage: scripts/explorer-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
require_packages "${RUN_PACKAGES[@]}"

# The run preset builds without tests, in a directory of its own.
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" --target vantrel-explore >/dev/null
explore=build/run/vantrel-explore

render() {
    local name=$1 view=$2
    "$explore" --render "docs/$name.png" --size 640x360 --view "$view"
    echo "docs/$name.png  $view"
}

render explorer-home 'style=points'
render explorer-density 'style=density'
# Near the cascade's end each doubling is about 4.669 times narrower in r than the one before.
render explorer-cascade 'r=3.5697:3.56996&x=0.494:0.506&style=density&n=100000&m=4000'
# The window opens at r = 1 + sqrt(8) = 3.8284271...; to its left the orbit is intermittent.
render explorer-period3 'r=3.827:3.858&style=density'
render explorer-period3-copy 'r=3.8415:3.857&x=0.44:0.56&style=density'
# 1.1e-13 wide around the cascade's end at r = 3.5699456718709449..., x 8e-8 tall around 1/2:
# with a million steps unsettled orbits cross the picture, and 4,000 states leave it empty.
render explorer-deep \
    'r=3.5699456718708398:3.569945671870951&x=0.49999996:0.50000004&style=density&n=20000000&m=4000000&s=2'
