#!/usr/bin/env bash
# Installs the Debian package as a user meets it: on a fresh Debian 12 root with nothing but the
# minimal base system, `apt-get install ./vantrel_*.deb` must pull in everything both programs
# need, and `vantrel` from PATH must then draw the exact picture on the host's Xvfb and close with
# status 0. The end-to-end harness starts it through chroot; X clients in the root reach the
# harness's Xvfb through its abstract socket, because a chroot shares the host's network
# namespace. `vantrel-explore` from PATH must print its help and render a view to a PNG file of
# the view's size, with the view in its text chunk and the pixels of the release build's render.
#
# The minimal root is made once with debootstrap and kept as a tarball in build/deps/; every run
# unpacks an untouched copy. Downloaded packages are kept in build/deps/ too, so only the package
# lists are fetched again. Set VANTREL_SKIP_PACKAGE_E2E=1 to skip this test.
#
# usage: tests/package_e2e.sh   (run as root after the release build; makes the package with scripts/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${VANTREL_SKIP_PACKAGE_E2E:-}" ]; then
    echo "package e2e: skipped (VANTREL_SKIP_PACKAGE_E2E is set)"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "package e2e: needs root for debootstrap, mounts and chroot (or set VANTREL_SKIP_PACKAGE_E2E=1)" >&2
    exit 1
fi

source scripts/deps.sh
source scripts/apt_sources.sh
require_packages debootstrap python3
bash scripts/package.sh
deb=$(echo build/package/vantrel_*_amd64.deb)

suite=bookworm
variant=minbase
deps=$PWD/build/deps/package-e2e
mkdir -p "$deps/archives/partial"

fail() {
    echo "package e2e: $*" >&2
    exit 1
}

# The Debian archive this machine's own APT installs from, read from its sources: the first
# enabled `deb` entry for the suite itself, not its -updates or -security pockets.
debian_mirror() {
    machine_deb_entries | awk -v suite="$suite" '
        {
            i = 2
            if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
            if ($(i + 1) == suite) { print $i; exit }
        }
    '
}
mirror=$(debian_mirror)
[ -n "$mirror" ] || fail "no deb entry for $suite in this machine's APT sources"

# Unmounts whatever is mounted inside a folder, deepest first, and deletes the folder only once
# nothing is mounted there any more, so that a bind mount of /dev can never be deleted through.
remove_root() {
    local dir=$1 target
    # A folder with nothing mounted in it is the usual case: grep's "no match" is no failure here,
    # though pipefail and set -e would end the script on it.
    { findmnt -rn -o TARGET | grep "^$dir/" || true; } | sort -r | while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || true
    done
    if findmnt -rn -o TARGET | grep -q "^$dir/"; then
        echo "package e2e: $dir still has mounts; it is left in place" >&2
        return 1
    fi
    rm -rf --one-file-system "$dir"
}

# Roots that an earlier run left when it was killed outright go first.
for stale in "$PWD"/build/package-e2e.* "$deps"/debootstrap.*; do
    [ -d "$stale" ] && { remove_root "$stale" || true; }
done

# The cached root is made again when it is missing or when what it was made from changes.
tarball=$deps/$suite-$variant.tar
stamp="$suite $variant debootstrap $(dpkg-query -W -f='${Version}' debootstrap)"
if [ ! -s "$tarball" ] || [ "$(cat "$tarball.stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "package e2e: making a fresh $suite $variant root with debootstrap (once)"
    rm -f "$tarball" "$tarball.stamp"
    fresh=$(mktemp -d "$deps/debootstrap.XXXXXX")
    debootstrap --variant="$variant" "$suite" "$fresh" "$mirror" >"$deps/debootstrap.log" 2>&1 ||
        { tail -n 20 "$deps/debootstrap.log" >&2; remove_root "$fresh"; fail "debootstrap failed"; }
    chmod 755 "$fresh"
    tar --numeric-owner --xattrs -C "$fresh" -cf "$tarball.part" .
    remove_root "$fresh"
    mv "$tarball.part" "$tarball"
    echo "$stamp" >"$tarball.stamp"
fi

root=$(mktemp -d "$PWD/build/package-e2e.XXXXXX")
case "$root" in *[[:space:]]*) rm -rf "$root"; fail "the root's path $root has a space: chroot's launcher line is split at spaces" ;; esac
# shellcheck disable=SC2317  # run by the traps
trap 'remove_root "$root"' EXIT
# An interrupted run ends through the EXIT trap too, and so unmounts.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

tar --numeric-owner --xattrs -C "$root" -xf "$tarball"
# A root directory is open to all, as on a real machine: apt downloads as its unprivileged user
# _apt, and the tarball keeps the private mode of the folder debootstrap filled.
chmod 755 "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --make-private "$root/dev"
mount --bind "$deps/archives" "$root/var/cache/apt/archives"

# Recommends are left out, so that the package's own Depends alone must bring what the program
# needs.
echo "package e2e: installing $(basename "$deb") on the fresh root"
chroot "$root" apt-get update -qq >"$root/apt.log" 2>&1 || { cat "$root/apt.log" >&2; fail "apt-get update failed"; }
DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$root/apt.log" 2>&1 ||
    { tail -n 30 "$root/apt.log" >&2; fail "apt-get install failed"; }
# apt's warnings stay visible, so that a root that differs from a real machine is noticed.
grep '^W:' "$root/apt.log" >&2 || true

found=$(chroot "$root" sh -c 'command -v vantrel') || fail "vantrel is not on PATH in the root"
[ "$found" = /usr/bin/vantrel ] || fail "vantrel on PATH is $found, not /usr/bin/vantrel"

echo "package e2e: starting the installed vantrel from PATH in the root"
VANTREL_E2E_LAUNCHER="chroot $root" VANTREL_E2E_PROGRAM=vantrel \
    build/release/vantrel_e2e_tests --gtest_filter=On/E2EWindow.ShowsTheFinishedDiagramExactlyAndClosesWithStatusZero/X11

# What a PNG file holds, as one line: WIDTHxHEIGHT, channels, the SHA-256 of its pixels row by row
# from the top, and the View text chunk. The pixels are decoded, so that two files compare equal
# whatever compression and filters libpng picked.
png_facts() {
    python3 - "$1" <<'PY'
import hashlib, struct, sys, zlib
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(sys.argv[1] + " is not a PNG file")
pos, chunks = 8, []
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.append((kind, data[pos + 8:pos + 8 + length]))
    pos += 12 + length
if chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
    sys.exit(sys.argv[1] + ": its chunks do not run from IHDR to IEND")
width, height, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
channels = {0: 1, 2: 3}.get(colour)
if depth != 8 or channels is None:
    sys.exit(sys.argv[1] + " is neither 8-bit grey nor 8-bit RGB")
views = [body[5:].decode() for kind, body in chunks if kind == b"tEXt" and body[:5] == b"View\0"]
raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
# Each row is its filter type and its bytes, each byte predicted from the one a pixel to the
# left (a), the one above (b) and the one above that left one (c).
stride = width * channels
pixels, above = bytearray(), bytearray(stride)
for y in range(height):
    start = y * (stride + 1)
    kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
    for i in range(stride):
        a = row[i - channels] if i >= channels else 0
        b = above[i]
        c = above[i - channels] if i >= channels else 0
        if kind == 1:
            row[i] = (row[i] + a) & 255
        elif kind == 2:
            row[i] = (row[i] + b) & 255
        elif kind == 3:
            row[i] = (row[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    pixels += row
    above = row
print(f"{width}x{height} {channels} {hashlib.sha256(pixels).hexdigest()} {' '.join(views)}")
PY
}

found=$(chroot "$root" sh -c 'command -v vantrel-explore') || fail "vantrel-explore is not on PATH in the root"
[ "$found" = /usr/bin/vantrel-explore ] || fail "vantrel-explore on PATH is $found, not /usr/bin/vantrel-explore"

echo "package e2e: running the installed vantrel-explore from PATH in the root"
help=$(chroot "$root" vantrel-explore --help 2>&1) || fail "vantrel-explore --help exits with status $?: $help"
grep -q -- '--render FILE' <<<"$help" || fail "vantrel-explore --help names no --render: $help"

# A small density view, every field written as the program writes it back, so that the text
# chunk must hold it exactly; the size is odd in both directions and not square.
view='r=3.5:4&x=0.25:1&style=density&n=1000&m=200&s=2&palette=viridis'
output=$(chroot "$root" vantrel-explore --render /tmp/view.png --size 97x61 --view "$view" 2>&1) ||
    fail "vantrel-explore --render exits with status $?: $output"
[ -z "$output" ] || fail "vantrel-explore --render says '$output'"
[ -f "$root/tmp/view.png" ] || fail "vantrel-explore --render wrote no /tmp/view.png"
installed=$(png_facts "$root/tmp/view.png") || fail "the rendered file is no PNG file of the program's"
read -r size channels _ text <<<"$installed"
[ "$size $channels" = "97x61 3" ] || fail "the rendered picture is $size with $channels channels, not 97x61 RGB"
[ "$text" = "$view" ] || fail "the rendered picture's View text is '$text', not '$view'"
build/release/vantrel-explore --render "$root/tmp/release.png" --size 97x61 --view "$view" ||
    fail "the release build's vantrel-explore could not render the same view"
[ "$installed" = "$(png_facts "$root/tmp/release.png")" ] ||
    fail "the installed vantrel-explore's pixels differ from the release build's"

echo "package e2e: the package installed on a fresh $suite root; its vantrel drew the exact picture and its vantrel-explore rendered a view"
