#!/usr/bin/env bash
# Renders a table of views with the explorer under test, started through its launcher (Wine,
# qemu-aarch64 or none), and with the host's x87 build, and checks that each pair of PNG files is
# the same bytes: the same pixels, the same View text and the same compressed stream. The host
# build's pictures are held to GNU MPFR by its own tests, so the equality carries that proof over
# to the build under test.
#
# Each file exists before its render, holding other bytes, so that the program must replace it (on
# Windows through a rename over an existing file), and no partial file may be left beside it. The
# thread counts vary, down to one worker and up to more workers than the picture has columns. One
# name goes beyond ASCII, as a user's folders and files often do: the program must write the file
# of that very name (on Windows, with the wide file functions, not the ANSI code page's).
#
# usage: tests/explore/render_match_test.sh REFERENCE WORK [LAUNCHER...] PROGRAM
#   REFERENCE  the host x87 build's vantrel-explore
#   WORK       a folder for the pictures, made anew; a failing run leaves them there
set -euo pipefail
if [ $# -lt 3 ]; then
    echo "usage: render_match_test.sh REFERENCE WORK [LAUNCHER...] PROGRAM" >&2
    exit 2
fi
reference=$(realpath -m "$1")
work=$(realpath -m "$2")
shift 2
launched=("$@")
program=${launched[-1]}
launched[-1]=$(realpath -m "$program")
if [ ! -x "$reference" ]; then
    echo "render_match_test.sh: no host explorer at $reference; build the release preset first" >&2
    exit 1
fi
if [ ! -f "${launched[-1]}" ]; then
    echo "render_match_test.sh: no program to test at $program" >&2
    exit 1
fi

# name | size | threads (empty: one per processor) | view
views=(
    "home|1280x720||"
    "deep|640x360|3|r=3.9:3.90000000000001&x=0:1"
    "x-zoom|1280x720|1|r=3.5:3.6&x=0.3:0.6"
    "tiny-äπ|7x5|8|"
    "density|320x180|2|style=density&s=3&palette=viridis"
)

# Wine reads its command line in the locale's encoding, and a locale without UTF-8 turns the
# non-ASCII name into another before the program sees it.
export LC_ALL=C.UTF-8

rm -rf "$work"
mkdir -p "$work/reference" "$work/tested"
# Relative names, so that Wine sees the same file whatever the folder's path.
cd "$work"
failures=0
for row in "${views[@]}"; do
    IFS='|' read -r name size threads view <<<"$row"
    options=(--view "$view" --size "$size")
    [ -z "$threads" ] || options+=(--threads "$threads")
    for side in reference tested; do
        printf 'an older file\n' >"$side/$name.png"
    done
    "$reference" --render "reference/$name.png" "${options[@]}"
    if ! (cd tested && "${launched[@]}" --render "$name.png" "${options[@]}") 2>"tested/$name.err"; then
        echo "FAIL $name: the program failed on --view '$view' --size $size: $(cat "tested/$name.err")"
        failures=$((failures + 1))
        continue
    fi
    if [ -s "tested/$name.err" ]; then
        echo "FAIL $name: the program wrote to standard error: $(cat "tested/$name.err")"
        failures=$((failures + 1))
    elif ! difference=$(cmp "reference/$name.png" "tested/$name.png" 2>&1); then
        echo "FAIL $name (--view '$view' --size $size): $difference"
        failures=$((failures + 1))
    else
        echo "same bytes: $name (--view '$view' --size $size, $(stat -c %s "tested/$name.png") bytes)"
    fi
    rm -f "tested/$name.err"
done
leftover=$(find tested reference -name '*.part*' | LC_ALL=C sort | tr '\n' ' ')
if [ -n "$leftover" ]; then
    echo "FAIL: partial files left: $leftover"
    failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
    echo "$failures of the ${#views[@]} views failed; the pictures are in $work"
    exit 1
fi
rm -rf "$work"
echo "all ${#views[@]} views are the same bytes as the host's"
