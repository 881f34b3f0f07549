#!/usr/bin/env bash
# Builds the private arm64 root that the aarch64 build compiles against and that qemu-aarch64 runs
# the programs in: Debian's arm64 packages of SDL2, libpng, GoogleTest, MPFR and the Mesa drivers,
# with everything they need at run time, and CLI11's headers, unpacked into
# build/deps/aarch64/sysroot.
#
# The host's dpkg is left alone: adding arm64 to it would upgrade dozens of host packages, the C
# library among them. Instead a private APT configuration of arm64 only, with its own lists,
# cache and an empty package status, resolves and downloads the packages, and dpkg -x unpacks
# them. Its sources are read at run time from the machine's own APT sources.
#
# The tree is built once and rebuilt when it is missing or when this script or the APT helpers
# it uses change.
#
# usage: scripts/aarch64-sysroot.sh   (prints the sysroot's path as its last line)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt_sources.sh

# What the build and the tests need for arm64; apt adds what these depend on. The Mesa drivers
# and GLX are what SDL2's renderer loads at run time on an X server, which no dependency names.
# The X11 support of the end-to-end tests is a host program, so no X11 headers of arm64's own
# are needed (SDL2's depend on X11's anyway). The explorer writes its PNGs with libpng (and zlib)
# and parses its command line with CLI11's headers.
packages=(
    libc6-dev libstdc++-12-dev
    libsdl2-dev
    libpng-dev libcli11-dev
    libgtest-dev libgmock-dev libmpfr-dev libgmp-dev
    libgl1-mesa-dri libglx-mesa0 libegl-mesa0
)

deps=$PWD/build/deps/aarch64
sysroot=$deps/sysroot
stamp=$sysroot/.recipe
recipe=$(cat "$0" scripts/apt_sources.sh | sha256sum | cut -d' ' -f1)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
    echo "$sysroot"
    exit 0
fi

echo "Building the arm64 sysroot in $sysroot" >&2
rm -rf "$deps"
apt_dir=$deps/apt
mkdir -p "$sysroot"
# arm64 alone, and only what the packages depend on.
private_apt_config "$apt_dir" 'APT::Architecture "arm64";' 'APT::Architectures { "arm64"; };' \
    'APT::Install-Recommends "false";' 'APT::Install-Suggests "false";'

# The machine's own archives: the private configuration asks them for arm64.
machine_deb_entries | sort -u >"$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ]; then
    echo "aarch64-sysroot.sh: the machine's APT sources name no Debian archive" >&2
    exit 1
fi
export APT_CONFIG=$apt_dir/apt.conf

apt-get update -qq
# With an empty status nothing counts as installed, so the download is the whole closure of the
# packages' dependencies, the C library included: everything the program loads under qemu.
apt-get install -qq -y --download-only "${packages[@]}" >/dev/null

for deb in "$apt_dir"/cache/archives/*.deb; do
    dpkg -x "$deb" "$sysroot"
done

# Absolute links point into the host's root; inside the sysroot they must point into the sysroot.
find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath --relative-to="$(dirname "$link")" -m "$sysroot$target")" "$link"
done

rm -rf "$apt_dir/cache"
echo "$recipe" >"$stamp"
echo "$sysroot"
