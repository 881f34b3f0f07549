#!/usr/bin/env bash
# Runs scripts/release.sh and checks what it leaves as a user meets it: exactly the release's files
# in build/release-files, checksums that `sha256sum -c` accepts, a Debian package, a Windows ZIP
# and a web ZIP that hold the program and its licence, and a source archive that is the committed tree and from
# which the program configures, builds and starts.
#
# usage: tests/release_test.sh   (after the web and Windows builds, whose libraries it reuses)
# It builds the unpacked source on every core, or with VANTREL_JOBS jobs when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/version.sh
source scripts/jobs.sh
jobs=$(build_jobs)

fail() {
    echo "release test: $*" >&2
    exit 1
}

# A program that is Vantrel says SDL2's error for an unknown video driver in its own line and exits
# with status 1, without a display.
check_program() {
    local program=$1 output status=0
    output=$(SDL_VIDEODRIVER=nosuch "$program" 2>"$work/stderr") || status=$?
    if [ "$status" -ne 1 ] || [ "$output" != "Error in CSDL::Init : nosuch not available" ]; then
        fail "$program exits with $status and says '$output' for an unknown video driver: $(cat "$work/stderr")"
    fi
}

bash scripts/release.sh

version=$(project_version .)
root=$PWD
out=build/release-files
deb=vantrel_${version}_amd64.deb
zip=vantrel-${version}-windows-x86_64.zip
web=vantrel-${version}-web.zip
tarball=vantrel-${version}.tar.gz

# The files and nothing else, each named once in the checksums, which all hold.
expected=$(printf '%s\n' "$deb" "$zip" "$web" "$tarball" SHA256SUMS | LC_ALL=C sort)
actual=$(find "$out" -mindepth 1 -printf '%f\n' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "$out holds"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
summed=$(sed -E 's/^[0-9a-f]{64}  //' "$out/SHA256SUMS" | LC_ALL=C sort)
[ "$summed" = "$(grep -vx SHA256SUMS <<<"$expected")" ] || fail "SHA256SUMS names"$'\n'"$summed"
(cd "$out" && sha256sum --check --strict --quiet SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Debian package: both programs run from the unpacked tree and its copyright file is there.
dpkg-deb -x "$out/$deb" "$work/deb"
check_program "$work/deb/usr/bin/vantrel"
"$work/deb/usr/bin/vantrel-explore" --help >/dev/null 2>"$work/stderr" ||
    fail "$deb's vantrel-explore --help exits with status $?: $(cat "$work/stderr")"
[ -f "$work/deb/usr/share/doc/vantrel/copyright" ] || fail "$deb has no copyright file"

# A ZIP as a user unpacks it: one folder named after the ZIP, holding exactly the files named (in
# sorted order) and the licence as LICENSE has it, and a program that `file` describes as given.
#
# usage: check_zip ZIP PROGRAM DESCRIPTION FILE...
check_zip() {
    local zip=$1 program=$2 description=$3
    shift 3
    local folder=${zip%.zip} unpacked=$work/${zip%.zip} contents expected="" file
    for file in "$@"; do
        expected+="./$folder/$file "
    done
    mkdir "$unpacked"
    (cd "$unpacked" && cmake -E tar xf "$root/$out/$zip")
    contents=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    [ "$contents" = "$expected" ] || fail "$zip holds $contents instead of $expected"
    cmp -s LICENSE "$unpacked/$folder/LICENSE.txt" || fail "$zip's LICENSE.txt differs from LICENSE"
    file -b "$unpacked/$folder/$program" | grep -q "^$description" ||
        fail "$zip's $program is $(file -b "$unpacked/$folder/$program")"
}

# The Windows ZIP: the two programs, SDL2, the explorer's font as Debian ships it, the licence
# and the notices of the font's and its rasteriser's authors.
check_zip "$zip" vantrel.exe 'PE32+ executable (console) x86-64' DejaVuSans.ttf LICENSE.txt \
    SDL2.dll THIRD-PARTY.txt vantrel-explore.exe vantrel.exe
cmp -s /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$work/${zip%.zip}/${zip%.zip}/DejaVuSans.ttf" ||
    fail "$zip's DejaVuSans.ttf is not fonts-dejavu-core's"
cmp -s data/THIRD-PARTY "$work/${zip%.zip}/${zip%.zip}/THIRD-PARTY.txt" ||
    fail "$zip's THIRD-PARTY.txt differs from data/THIRD-PARTY"
# The web ZIP: the page, its module, its icon and the licence, and the explorer's page with its
# script's modules and its two engines, which any static host serves.
check_zip "$web" vantrel.wasm 'WebAssembly' LICENSE.txt explore-axes.js explore-binding.js explore-controls.js \
    explore-drawing.js explore-engine-threads.js explore-engine-threads.wasm \
    explore-engine-threads.worker.js explore-engine.js explore-engine.wasm explore-history.js \
    explore-input.js explore-orbit.js explore-page.js explore-png.js explore.html favicon.png \
    index.html vantrel.js \
    vantrel.wasm

# The source archive: every committed file of HEAD in vantrel-<version>/ and nothing more, and a
# tree from which the program alone builds and runs.
prefix=vantrel-$version/
listed=$(tar -tzf "$out/$tarball" | grep -v '/$' | LC_ALL=C sort)
committed=$(git ls-tree -r --name-only HEAD | sed "s|^|$prefix|" | LC_ALL=C sort)
[ "$listed" = "$committed" ] ||
    fail "$tarball differs from HEAD's tree:"$'\n'"$(diff <(echo "$committed") <(echo "$listed") | head -n 20)"
tar -xzf "$out/$tarball" -C "$work"
source_dir=$work/$prefix
cmp -s LICENSE "$source_dir/LICENSE" || fail "$tarball's LICENSE differs from LICENSE"
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF \
    -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCHMARKS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; fail "the unpacked source does not configure"; }
cmake --build "$work/build" --target vantrel -j "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; fail "the unpacked source does not build"; }
check_program "$work/build/vantrel"

echo "release test: $out holds $deb, $zip, $web, $tarball and their checksums, each as a user unpacks it"
