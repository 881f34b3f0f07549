#!/usr/bin/env bash
# Makes the program's icon from its own finished picture: the headless run saves the window, and
# the square of its right-most 720 columns, where the period doublings end in the chaotic band, is
# scaled to each size a desktop's icon theme looks up. The PNGs it writes under data/icons/ are the
# ones committed and installed.
#
# usage: scripts/icon.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
require_packages "${RUN_PACKAGES[@]}" imagemagick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Without DISPLAY and WAYLAND_DISPLAY the run saves the finished window instead of showing it.
env -u DISPLAY -u WAYLAND_DISPLAY bash scripts/run.sh "$work/window.png"

for size in 16 22 24 32 48 64 128 256 512; do
    dir="data/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    # The area filter averages the thin white orbits into grey at the small sizes instead of
    # dropping them, and the levels and gamma brighten that grey again so that the branches stay
    # visible; no dates or text go into the files, so a rerun writes the same bytes.
    convert "$work/window.png" -crop 720x720+560+0 +repage -filter Box -resize "${size}x${size}" \
        -auto-level -gamma 1.8 -strip -define png:exclude-chunks=date,time "$dir/vantrel.png"
done
echo "Icons written under data/icons/hicolor/"
