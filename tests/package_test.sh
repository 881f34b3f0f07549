#!/usr/bin/env bash
# Packs the build tree with CPack into a Debian package and checks it as Debian's tools and a
# desktop see it: exactly the two programs, vantrel and vantrel-explore, and their data files and
# nothing of the tests, stripped programs, Depends that name SDL2, libpng, the OpenGL driver and
# the font of the explorer's text, a changelog and metadata that agree with the version, icons of
# the size their folder names, the licence text of LICENSE, no lintian error, and metadata and menu
# entries that their validators accept without a remark.
#
# usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cpack=$1
build=$2
source_dir=$3
version=$4

source "$source_dir/scripts/version.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "package test: $*" >&2
    exit 1
}
for tool in dpkg-deb dpkg-shlibdeps file lintian appstreamcli desktop-file-validate readelf; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/deps.sh lists the packages to install"
done

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/vantrel_${version}_amd64.deb
[ -f "$deb" ] || fail "cpack made no vantrel_${version}_amd64.deb: $(ls "$work/out")"

# Each program by its name, with the AppStream component that presents it: the component ID
# writes the explorer's hyphen as an underscore, as AppStream asks of IDs.
declare -A component=([vantrel]=org.vantrel.vantrel [vantrel-explore]=org.vantrel.vantrel_explore)
programs=(vantrel vantrel-explore)

# Every file and link in the package, and nothing else.
listing=(./usr/share/doc/vantrel/changelog.gz ./usr/share/doc/vantrel/copyright)
for program in "${programs[@]}"; do
    listing+=("./usr/bin/$program" "./usr/share/applications/$program.desktop"
        "./usr/share/man/man1/$program.1.gz"
        "./usr/share/metainfo/${component[$program]}.metainfo.xml")
    for size in 16 22 24 32 48 64 128 256 512; do
        listing+=("./usr/share/icons/hicolor/${size}x${size}/apps/$program.png")
    done
done
expected=$(printf '%s\n' "${listing[@]}" | sort)
actual=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$actual" = "$expected" ] ||
    fail "the package's files differ from the expected ones:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"

root=$work/root
dpkg-deb -x "$deb" "$root"
for program in "${programs[@]}"; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
    ! readelf -S "$root/usr/bin/$program" | grep -q '\.symtab' || fail "usr/bin/$program is not stripped"
done

# The control fields Debian and apt read.
field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = vantrel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = math ] || fail "Section is '$(field Section)', not math"
[ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)', not optional"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
description=$(field Description)
[ "$(wc -l <<<"$description")" -gt 1 ] || fail "the Description has no extended text"
grep -q 'vantrel-explore' <<<"$description" || fail "the Description does not name vantrel-explore"
# Each Depends entry is one package name with an optional version, so names are compared whole.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for package in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6 libgl1 libglx-mesa0 libgl1-mesa-dri \
    fonts-dejavu-core; do
    grep -qx "$package" <<<"$depends" || fail "Depends does not name $package: $(field Depends)"
done

# The newest changelog entry and each component's newest release are this version, and each
# component launches its own program's menu entry and provides that program.
gzip -dc "$root/usr/share/doc/vantrel/changelog.gz" >"$work/changelog"
metainfos=()
for program in "${programs[@]}"; do
    metainfo=$root/usr/share/metainfo/${component[$program]}.metainfo.xml
    metainfos+=("$metainfo")
    grep -q "<id>${component[$program]}</id>" "$metainfo" ||
        fail "$(basename "$metainfo") is not the component ${component[$program]}"
    grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" ||
        fail "$(basename "$metainfo") does not launch $program.desktop"
    grep -q "<binary>$program</binary>" "$metainfo" ||
        fail "$(basename "$metainfo") does not provide the binary $program"
done
disagreement=$(version_disagreement "$version" "$work/changelog" "${metainfos[@]}") || fail "$disagreement"

# The copyright file's licence text for the program's own files, its lines unindented and its
# lone dots made empty again, is the permission and warranty text of LICENSE; the paragraph after
# it credits the rasteriser compiled into the explorer with the licence text its header carries.
copyright=$root/usr/share/doc/vantrel/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
packaged_licence=$(sed -n '/^License: Expat$/,/^$/p' "$copyright" | sed '1d; /^$/d' | sed 's/^ //; s/^\.$//')
licence=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE")
[ "$packaged_licence" = "$licence" ] || fail "the copyright file's licence text differs from LICENSE"
stb_licence=$(sed -n '/^Files: stb_truetype.h$/,/^Comment:/p' "$copyright" | sed -n '/^License:/,$p' |
    sed '1d; $d; s/^ //')
header_licence=$(sed -n '/^This software is available under 2 licenses/,/^\*\//p' \
    /usr/include/stb/stb_truetype.h | sed '$d')
[ "$stb_licence" = "$header_licence" ] ||
    fail "the copyright file's stb_truetype licence differs from the one in its header"

# Each menu entry starts its program and names its icon, and each icon is a PNG of the size its
# folder names: width and height are the big-endian words at bytes 16 and 20.
for program in "${programs[@]}"; do
    entry=$root/usr/share/applications/$program.desktop
    grep -qx "Exec=$program" "$entry" || fail "$program.desktop does not start $program"
    grep -qx "Icon=$program" "$entry" || fail "$program.desktop names no Icon=$program"
    for png in "$root"/usr/share/icons/hicolor/*/apps/"$program.png"; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
            awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
        [ "${width}x${height}" = "$size" ] || fail "the $size icon of $program is ${width}x${height}"
    done
    report=$(desktop-file-validate --no-hints "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
done

# Pedantic, so that a remark of any level counts, such as a hyphen in a component ID.
for metainfo in "${metainfos[@]}"; do
    report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $report"
    ! grep -qE '^[EWIP]:' <<<"$report" || fail "appstreamcli validate: $report"
done
# The whole tree as well: the metadata's file names, the menu entries they launch and those entries.
report=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree: $report"
! grep -qE '^[EW]:' <<<"$report" || fail "appstreamcli validate-tree: $report"

# lintian warns that it runs as root, which is no remark about the package.
lintian_report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
! grep -q '^E:' <<<"$lintian_report" || fail "lintian reports errors:"$'\n'"$lintian_report"
[ -z "$lintian_report" ] || echo "$lintian_report"

echo "package test: vantrel_${version}_amd64.deb has both programs, their data and the right metadata"
