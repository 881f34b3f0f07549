#!/usr/bin/env bash
# Cross-builds Vantrel for Windows x86-64 with mingw-w64 and tests it under Wine: the line,
# diagram and explorer tests (the whole picture against GNU MPFR, and the explorer's PNGs against
# the host build's, included) through CTest, the end-to-end tests of the host's harnesses against
# build/windows/vantrel.exe and build/windows/vantrel-explore.exe in real windows on Xvfb (the
# explorer's window against the host explorer's headless renders), and the ZIP package unpacked
# and both programs started from its own folder. With --package-only it builds the programs and the ZIP,
# build/windows/vantrel-<version>-windows-x86_64.zip, and runs no test (scripts/release.sh takes
# the ZIP from there).
#
# The Windows libraries are built from source once and cached in build/deps/windows: SDL2, GMP,
# MPFR, zlib and libpng from Debian's source packages, GoogleTest from /usr/src/googletest, and
# CLI11's headers copied from Debian's libcli11-dev. Each is rebuilt when it is missing, when
# Debian's version changes, or when its build recipe in this script or the toolchain file
# changes.
#
# usage: scripts/windows.sh [--package-only]
# It builds and tests on every core, or with VANTREL_JOBS jobs when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/source_libraries.sh
case "${1:-}" in
    "") package_only=false ;;
    --package-only) package_only=true ;;
    *) echo "usage: scripts/windows.sh [--package-only]" >&2; exit 2 ;;
esac
source scripts/jobs.sh
jobs=$(build_jobs)
if $package_only; then
    require_packages "${WINDOWS_PACKAGES[@]}"
else
    # The host build gives the end-to-end harness.
    require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
fi

root=$(pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$root/build/deps/windows
triple=x86_64-w64-mingw32
apt_dir=$root/build/deps/apt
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

# --- The cached libraries ---------------------------------------------------------------------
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

# zlib and libpng as static libraries, so that the explorer needs no DLL of its own.
build_zlib() {
    local work=$2 prefix=$3
    fetch_source zlib "$work/source"
    cd "$work/source"
    CC=$triple-gcc-posix AR=$triple-ar RANLIB=$triple-ranlib CHOST=$triple \
        ./configure --static --prefix="$prefix"
    make -j "$jobs" libz.a
    make install
}

build_libpng() {
    local work=$2 prefix=$3
    fetch_source libpng1.6 "$work/source"
    cmake -S "$work/source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$deps/zlib" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
    cmake --build "$work/build" -j "$jobs"
    cmake --install "$work/build"
}

# CLI11 is headers alone: a copy of the host's, in a root of their own, so that the cross build
# finds them without seeing the host's other headers.
build_cli11() {
    local prefix=$3
    mkdir -p "$prefix/include"
    cp -R /usr/include/CLI "$prefix/include/CLI"
}

prepare_apt
version_libsdl2=$(source_version libsdl2)
version_gmp=$(source_version gmp)
version_mpfr4=$(source_version mpfr4)
ensure_library sdl2 "$version_libsdl2"
ensure_library googletest "$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown)"
ensure_library gmp "$version_gmp"
ensure_library mpfr "$version_mpfr4" "$(cat "$deps/gmp.stamp")"
version_zlib=$(source_version zlib)
version_libpng=$(source_version libpng1.6)
ensure_library zlib "$version_zlib"
ensure_library libpng "$version_libpng" "$(cat "$deps/zlib.stamp")"
ensure_library cli11 "$(dpkg-query -W -f='${Version}' libcli11-dev)"

# --- The program and its tests ----------------------------------------------------------------
cmake --preset windows
cmake --build --preset windows -j "$jobs"
for file in vantrel.exe vantrel-explore.exe SDL2.dll DejaVuSans.ttf; do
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
# The host build gives the end-to-end harnesses and the explorer whose PNGs, and headless renders
# for the window, the Windows explorer's must equal.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target vantrel_e2e_tests vantrel_explore_e2e_tests \
    vantrel-explore
ctest --preset windows -j "$jobs"

# The end-to-end tests are the host's harness, which starts the Windows program through Wine in
# windows on Xvfb servers of its own, one test after the other in one run of the harness; the
# programs share the one Wine prefix and its server.
artifacts=$root/build/windows/e2e-artifacts
mkdir -p "$artifacts"
portable='On/E2EWindow.*/X11:*E2EStartFailure*UnknownDriver*'
# A program started while the Wine session of an earlier run lingers joins that session and its
# desktop, which has no display after the headless runs, and its window cannot open
# ("Couldn't create window"): each run of a harness waits for the session to end first.
e2e() {
    local program=$1 filter=$2
    wineserver -w
    echo "End-to-end tests under Wine: $program"
    VANTREL_E2E_LAUNCHER=wine VANTREL_E2E_PROGRAM=$program VANTREL_E2E_ARTIFACTS=$artifacts \
        build/release/vantrel_e2e_tests --gtest_filter="$filter"
}
e2e "$root/build/windows/vantrel.exe" "$portable"
# A process that begins, and stays, at a 53-bit significand still draws the exact picture.
e2e "$root/build/windows/vantrel_narrow_start.exe" 'On/E2EWindow.ShowsTheFinishedDiagramExactly*/X11'

# The explorer's window tests on X11, whose pictures are the host explorer's headless renders:
# every interaction, saving, the flood of wheel turns, and the endings that a Windows program
# has. Ctrl+C in the terminal is among them, as SIGINT to the process group, which Wine hands the
# program as the console's Ctrl+C event; SIGTERM has no Windows counterpart.
explorer_portable='On/*/X11*-*Sigterm'
explorer_e2e() {
    local explorer=$1 filter=$2
    wineserver -w
    echo "Explorer window tests under Wine: $explorer"
    VANTREL_E2E_LAUNCHER=wine VANTREL_E2E_EXPLORER=$explorer VANTREL_E2E_ARTIFACTS=$artifacts \
        build/release/vantrel_explore_e2e_tests --gtest_filter="$filter"
}
explorer_e2e "$root/build/windows/vantrel-explore.exe" "$explorer_portable"

# The ZIP holds vantrel.exe, vantrel-explore.exe, SDL2.dll, the explorer's font, the licence and
# the notices of others' work and nothing else, and the programs run from the folder they are
# unpacked into.
folder=$(basename "$package" .zip)
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$root/$package")
contents=$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
expected="./$folder/DejaVuSans.ttf ./$folder/LICENSE.txt ./$folder/SDL2.dll ./$folder/THIRD-PARTY.txt ./$folder/vantrel-explore.exe ./$folder/vantrel.exe "
if [ "$contents" != "$expected" ]; then
    echo "windows.sh: $package holds $contents instead of vantrel.exe, vantrel-explore.exe, SDL2.dll, DejaVuSans.ttf, LICENSE.txt and THIRD-PARTY.txt" >&2
    exit 1
fi
e2e "$unpacked/$folder/vantrel.exe" 'On/E2EWindow.ShowsTheFinishedDiagramExactly*/X11:*E2EStartFailure*UnknownDriver*'
echo "The unpacked explorer under Wine against the host's"
bash tests/explore/render_match_test.sh build/release/vantrel-explore "$unpacked/render" wine \
    "$unpacked/$folder/vantrel-explore.exe"
explorer_e2e "$unpacked/$folder/vantrel-explore.exe" \
    'On/ExplorerInteraction.*/X11Openbox_WheelUpAtAPixel:On/ExplorerEnding.*/X11Openbox_CloseButton'
# Without the font beside it the explorer still shows its window, puts the keys in the title on
# F1 and ends cleanly.
mkdir "$unpacked/no-font"
cp "$unpacked/$folder/vantrel-explore.exe" "$unpacked/$folder/SDL2.dll" "$unpacked/no-font/"
explorer_e2e "$unpacked/no-font/vantrel-explore.exe" 'On/ExplorerEnding.*/X11Openbox_CtrlQ'
wineserver -w
echo "Windows: $package and build/windows/vantrel.exe with SDL2.dll and vantrel-explore.exe, windows included, pass their tests under Wine"
