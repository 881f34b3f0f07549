#!/usr/bin/env bash
# Cross-builds Vantrel for Windows x86-64 with mingw-w64 and tests it under Wine: the line and
# diagram tests (the whole picture against GNU MPFR included) through CTest, the end-to-end tests
# of the host's harness against build/windows/vantrel.exe in real windows on Xvfb, and the ZIP
# package unpacked and started from its own folder. With --package-only it builds the program and
# its ZIP, build/windows/vantrel-<version>-windows-x86_64.zip, and runs no test (scripts/release.sh
# takes the ZIP from there).
#
# The Windows libraries are built from source once and cached in build/deps/windows: SDL2, GMP
# and MPFR from Debian's source packages, GoogleTest from /usr/src/googletest. Each is rebuilt
# when it is missing, when Debian's source version changes, or when its build recipe in this
# script or the toolchain file changes.
#
# usage: scripts/windows.sh [--package-only]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/apt_sources.sh
case "${1:-}" in
    "") package_only=false ;;
    --package-only) package_only=true ;;
    *) echo "usage: scripts/windows.sh [--package-only]" >&2; exit 2 ;;
esac
if $package_only; then
    require_packages "${WINDOWS_PACKAGES[@]}"
else
    # The host build gives the end-to-end harness.
    require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
fi

root=$(pwd)
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$root/build/deps/windows
triple=x86_64-w64-mingw32
mkdir -p "$deps"

# --- Wine -------------------------------------------------------------------------------------
# A prefix of the project's own, made once. Mono and Gecko are switched off: Wine would otherwise
# offer to download them in a dialog that waits for an answer. Nothing Wine itself says reaches
# the output, so what a test reads is the program's own. The build needs it too: it lists the
# cross-built tests by running them under Wine.
export WINEPREFIX=$root/build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix $WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
fi

# --- Debian's source packages through a private APT configuration ------------------------------
# The machine's own APT sources give the deb-src lines, read here and never written into the
# project; the lists, the cache and the state stay in build/deps/apt, so the system's APT is not
# touched.
apt_dir=$root/build/deps/apt
prepare_apt() {
    private_apt_config "$apt_dir"
    # Each deb entry of the machine's sources gives a deb-src entry for the same archive.
    machine_deb_entries | sed 's/^deb /deb-src /' | sort -u >"$apt_dir/sources.list"
    if [ ! -s "$apt_dir/sources.list" ]; then
        echo "windows.sh: the machine's APT sources name no Debian archive to take source packages from" >&2
        exit 1
    fi
    # The lists are refreshed on every run, so that a new source version is noticed; an archive
    # that has no source indexes only warns.
    APT_CONFIG=$apt_dir/apt.conf apt-get update -qq || echo "windows.sh: some source indexes could not be fetched"
}

# The version of a source package that `apt-get source` would fetch.
source_version() {
    APT_CONFIG=$apt_dir/apt.conf apt-get source --print-uris -qq "$1" |
        sed -n -E "s/^'[^']*' ${1}_([^ ]*)\.dsc .*/\1/p" | head -n 1
}

# Unpacks source package $1 into directory $2 (made anew).
fetch_source() {
    local package=$1 target=$2 download
    download=$(mktemp -d "$deps/download.XXXXXX")
    (cd "$download" && APT_CONFIG=$apt_dir/apt.conf apt-get source --download-only -qq "$package" >/dev/null)
    rm -rf "$target"
    dpkg-source --no-check -x "$download"/"${package}"_*.dsc "$target" >/dev/null
    rm -rf "$download"
}

# --- The cached libraries ---------------------------------------------------------------------
# Each library is installed into a prefix of its own under build/deps/windows, next to a stamp
# that records what it was built from: the source version and a digest of the recipe and the
# toolchain. A library whose stamp differs is built again from a clean tree.
stamp_of() {
    local name=$1 version=$2
    printf '%s\n%s\n%s\n' "$version" "$(declare -f "build_$name")" "$(cat "$toolchain")" | sha256sum | cut -c1-16
}

# Builds library $1 (with recipe build_$1) at version $2 unless its stamp is current; $3 and
# later are stamps of libraries it is built on.
ensure_library() {
    local name=$1 version=$2 stamp
    shift 2
    stamp="$(stamp_of "$name" "$version") $*"
    if [ -f "$deps/$name.stamp" ] && [ "$(cat "$deps/$name.stamp")" = "$stamp" ]; then
        return 0
    fi
    echo "Building $name $version for Windows into build/deps/windows/$name"
    rm -rf "$deps/$name" "$deps/$name.stamp" "$deps/work-$name"
    mkdir -p "$deps/work-$name"
    # In a subshell of its own, so that a recipe's cd stays in it; not as the left side of || or
    # of if, where the shell would ignore set -e and let a recipe go on after a failed step.
    local status=0
    set +e
    (set -e; "build_$name" "$version" "$deps/work-$name" "$deps/$name") >"$deps/$name.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$deps/$name.log" >&2
        echo "windows.sh: building $name failed; the whole log is $deps/$name.log" >&2
        exit 1
    fi
    rm -rf "$deps/work-$name"
    echo "$stamp" >"$deps/$name.stamp"
}

# SDL2 as a DLL with what the program uses: video, events, timers and the renderers. Audio, input
# devices, sensors, power and the Vulkan and GLES paths are left out.
build_sdl2() {
    local work=$2 prefix=$3
    fetch_source libsdl2 "$work/source"
    cmake -S "$work/source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
        -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
    cmake --build "$work/build" -j "$jobs"
    cmake --install "$work/build"
}

build_googletest() {
    local work=$2 prefix=$3
    cmake -S /usr/src/googletest -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON
    cmake --build "$work/build" -j "$jobs"
    cmake --install "$work/build"
}

# Debian's GMP source has no doc/ directory, so configure and the top Makefile stop naming it.
build_gmp() {
    local work=$2 prefix=$3
    fetch_source gmp "$work/source"
    cd "$work/source"
    sed -i -e 's| doc/Makefile||g' configure
    sed -i -E 's/^(SUBDIRS = .*) doc( |$)/\1\2/' Makefile.in
    ./configure --host=$triple CC=$triple-gcc-posix --prefix="$prefix" --disable-shared \
        --enable-static
    make -j "$jobs"
    make install
}

build_mpfr() {
    local work=$2 prefix=$3
    fetch_source mpfr4 "$work/source"
    cd "$work/source"
    ./configure --host=$triple CC=$triple-gcc-posix --prefix="$prefix" --disable-shared \
        --enable-static --with-gmp="$deps/gmp"
    make -j "$jobs"
    make install
}

prepare_apt
for package in libsdl2 gmp mpfr4; do
    version=$(source_version "$package")
    if [ -z "$version" ]; then
        echo "windows.sh: APT knows no source package $package" >&2
        exit 1
    fi
    declare "version_${package//[^a-z0-9]/_}=$version"
done
ensure_library sdl2 "$version_libsdl2"
ensure_library googletest "$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)"
ensure_library gmp "$version_gmp"
ensure_library mpfr "$version_mpfr4" "$(cat "$deps/gmp.stamp")"

# --- The program and its tests ----------------------------------------------------------------
cmake --preset windows
cmake --build --preset windows -j "$jobs"
for file in vantrel.exe SDL2.dll; do
    if [ ! -f "build/windows/$file" ]; then
        echo "windows.sh: the build left no build/windows/$file" >&2
        exit 1
    fi
done

# --- The package ------------------------------------------------------------------------------
# The folder of the install rules, packed; a ZIP of an earlier version would stay beside it.
rm -f build/windows/vantrel-*-windows-x86_64.zip
(cd build/windows && cpack -G ZIP >/dev/null)
package=$(ls build/windows/vantrel-*-windows-x86_64.zip)
if $package_only; then
    echo "Windows: $package"
    exit 0
fi

# --- The tests under Wine ---------------------------------------------------------------------
ctest --preset windows -j "$jobs"

# The end-to-end tests are the host's harness, which starts the Windows program through Wine in
# windows on Xvfb servers of its own, one test after the other in one run of the harness; the
# programs share the one Wine prefix and its server.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target vantrel_e2e_tests
artifacts=$root/build/windows/e2e-artifacts
mkdir -p "$artifacts"
portable='On/E2EWindow.*/X11:*E2EStartFailure*UnknownDriver*'
e2e() {
    local program=$1 filter=$2
    echo "End-to-end tests under Wine: $program"
    VANTREL_E2E_LAUNCHER=wine VANTREL_E2E_PROGRAM=$program VANTREL_E2E_ARTIFACTS=$artifacts \
        build/release/vantrel_e2e_tests --gtest_filter="$filter"
}
e2e "$root/build/windows/vantrel.exe" "$portable"
# A process that begins, and stays, at a 53-bit significand still draws the exact picture.
e2e "$root/build/windows/vantrel_narrow_start.exe" 'On/E2EWindow.ShowsTheFinishedDiagramExactly*/X11'

# The ZIP holds vantrel.exe, SDL2.dll and the licence and nothing else, and the program runs from
# the folder it is unpacked into.
folder=$(basename "$package" .zip)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$root/$package")
contents=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
if [ "$contents" != "./$folder/LICENSE.txt ./$folder/SDL2.dll ./$folder/vantrel.exe " ]; then
    echo "windows.sh: $package holds $contents instead of vantrel.exe, SDL2.dll and LICENSE.txt" >&2
    exit 1
fi
e2e "$unpacked/$folder/vantrel.exe" 'On/E2EWindow.ShowsTheFinishedDiagramExactly*/X11:*E2EStartFailure*UnknownDriver*'
wineserver -w
echo "Windows: $package and build/windows/vantrel.exe with SDL2.dll pass their tests under Wine"
