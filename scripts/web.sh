#!/usr/bin/env bash
# Builds Vantrel as a web page with Emscripten and tests it: the line tests and the wasm build's
# columns against GNU MPFR under node, then the page itself in headless Chromium, whose finished
# canvas must equal the MPFR picture pixel for pixel, and the explorer's page, whose canvas must
# equal the host's vantrel-explore --render of the same view, isolated or not.
#
# SDL2 and GoogleTest for wasm are built once and cached in build/deps/wasm: SDL2 from Debian's
# libsdl2 source package with emcmake, GoogleTest from /usr/src/googletest. Each is rebuilt when it
# is missing, when its source version changes, or when its recipe here or the toolchain changes.
#
# usage: scripts/web.sh          build build/web/ (index.html, vantrel.js, vantrel.wasm, favicon,
#                                licence; the explorer's explore.html, its script and its two
#                                engines) and run its tests, and the explorer page's benchmark
#                                once, untimed
#        scripts/web.sh build    build build/web/ only
#        scripts/web.sh serve [PORT]
#                                build it, then serve it on 127.0.0.1 until Ctrl-C, cross-origin
#                                isolated, so that the explorer renders on a pool of workers; on
#                                PORT, or on a free port the system picks, which the server names
#        scripts/web.sh bench    build it, then time the page's finished picture against 1280
#                                bare frames in headless Chromium, and the explorer's page on the
#                                home view, isolated and not, and not isolated with an engine that
#                                computes every state instead of skipping what repeats, against
#                                its engine's render under node and the x87 unit's natively, and
#                                print the ratios
# It builds on every core, or with VANTREL_JOBS jobs when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-test}
port=0
case "$mode" in
    test | build | bench) [ $# -le 1 ] || mode=bad ;;
    serve)
        port=${2:-0}
        [ $# -le 2 ] || mode=bad
        if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -gt 65535 ]; then
            echo "web.sh: the port \"$port\" is not a whole number from 0 to 65535" >&2
            exit 2
        fi
        ;;
esac
case "$mode" in
    test | build | serve | bench) ;;
    *)
        echo "usage: scripts/web.sh [build|serve [PORT]|bench]" >&2
        exit 2
        ;;
esac
source scripts/deps.sh
source scripts/source_libraries.sh
source scripts/jobs.sh
jobs=$(build_jobs)
# The host build gives the expected picture and the comparison of the wasm columns with MPFR.
require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

root=$(pwd)
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
deps=$root/build/deps/wasm
apt_dir=$root/build/deps/apt
mkdir -p "$deps"
# emcc runs JavaScript tools that need Debian's node modules (acorn among them); a node that is not
# Debian's does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- The cached libraries ---------------------------------------------------------------------
# SDL2 as a static library with what the program uses: video over WebGL, events, timers and the
# renderers. Threads stay off, as the page runs on the browser's main thread.
build_sdl2() {
    local work=$2 prefix=$3
    fetch_source libsdl2 "$work/source"
    emcmake cmake -S "$work/source" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
        -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
        -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF
    cmake --build "$work/build" -j "$jobs"
    cmake --install "$work/build"
}

build_googletest() {
    local work=$2 prefix=$3
    emcmake cmake -S /usr/src/googletest -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON
    cmake --build "$work/build" -j "$jobs"
    cmake --install "$work/build"
}

prepare_apt
ensure_library sdl2 "$(source_version libsdl2) $(dpkg-query -W -f='${Version}' emscripten)"
ensure_library googletest "$(dpkg-query -W -f='${Version} ' googletest emscripten)"

# --- The page ---------------------------------------------------------------------------------
cmake --preset wasm
cmake --build --preset wasm -j "$jobs"
rm -rf build/web
mkdir -p build/web
for file in index.html vantrel.js vantrel.wasm favicon.png LICENSE.txt explore.html explore-page.js \
    explore-axes.js explore-binding.js explore-controls.js explore-drawing.js explore-history.js explore-input.js \
    explore-orbit.js explore-png.js explore-engine.js explore-engine.wasm explore-engine-threads.js \
    explore-engine-threads.wasm \
    explore-engine-threads.worker.js; do
    if [ ! -f "build/wasm/web/$file" ]; then
        echo "web.sh: the build left no build/wasm/web/$file" >&2
        exit 1
    fi
    cp "build/wasm/web/$file" build/web/
done
echo "web.sh: the pages are build/web/ ($(du -k build/web/vantrel.wasm | cut -f1) KB of wasm;" \
    "the explorer's $(du -k build/web/explore-engine.wasm | cut -f1) KB and" \
    "$(du -k build/web/explore-engine-threads.wasm | cut -f1) KB with threads)"

case "$mode" in
    build)
        exit 0
        ;;
    serve)
        # Port 0 lets the system pick a free port; the server says the address it listens on and
        # logs each request. -B keeps Python from writing bytecode into the source tree.
        exec /usr/bin/python3 -B -u scripts/web_serve.py build/web "$port"
        ;;
esac

# The explorer page's benchmark: the page, the explorer's render timed natively and the web
# build's under node, and the page's engine that computes every state instead of skipping what
# repeats, which the web build makes for the benchmark alone. -B keeps Python from writing
# bytecode into the source tree.
explore_bench=(/usr/bin/python3 -B bench/web/explore_bench.py build/web
    build/release/vantrel_explore_timing build/wasm/vantrel_explore_timing.js
    build/wasm/vantrel_explore_timing_threads.js build/wasm/bench-page)
if [ "$mode" = bench ]; then
    [ -f build/release/CMakeCache.txt ] || cmake --preset release
    cmake --build --preset release -j "$jobs" --target vantrel_explore_timing
    /usr/bin/python3 -B bench/web/page_bench.py build/web bench/web/bare_frames.html
    exec "${explore_bench[@]}"
fi

# --- The tests --------------------------------------------------------------------------------
# The host's MPFR evaluation; the host build is configured only if there is none yet, so that the
# build directory test.sh has just made is reused as it is.
[ -f build/release/CMakeCache.txt ] || cmake --preset release
# The explorer's page is compared with the host's vantrel-explore --render and its view edits.
cmake --build --preset release -j "$jobs" --target vantrel_mpfr_reference vantrel-explore \
    vantrel_view_edit vantrel_explore_timing

# The line tests and every column of the wasm build against MPFR, under node.
ctest --preset wasm -j "$jobs"
# The page in headless Chromium; -B keeps Python from writing bytecode into the source tree.
expected=$(mktemp)
trap 'rm -f "$expected"' EXIT
build/release/vantrel_mpfr_reference picture "$expected"
/usr/bin/python3 -B tests/web/page_test.py build/web "$expected"
/usr/bin/python3 -B tests/web/explore_test.py build/web build/release
# The benchmarks are not timed here, but they must still run: both scripts compile, and the
# explorer page's benchmark runs one round, which checks that every page and every build of the
# engine it times draws the same picture at the size it measured. Nothing here asserts a time.
/usr/bin/python3 -B -c 'import sys
for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as script:
        compile(script.read(), name, "exec")' bench/web/*.py
"${explore_bench[@]}" --rounds 1
echo "web.sh: build/web/ passes its tests under node and in headless Chromium"
