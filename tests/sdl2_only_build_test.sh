#!/usr/bin/env bash
# Configures and builds the program alone, without its tests, tools, benchmarks and the explorer,
# in a fresh tree where CMake may not find X11, libpng, GoogleTest or Google Benchmark: the program
# needs SDL2 and nothing else, and the built program loads no X11, libpng or MPFR library itself.
#
# usage: sdl2_only_build_test.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake=$1
source_dir=$2

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

fail() {
    echo "SDL2-only build: $*" >&2
    exit 1
}

"$cmake" -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF \
    -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCHMARKS=OFF -DVANTREL_BUILD_EXPLORER=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; fail "configuring failed"; }
# MPFR and GMP are found by path, not as packages: the cache shows whether they were looked for.
if grep -E '^(MPFR|GMP)_' "$build/CMakeCache.txt" >&2; then
    fail "the program's build looked for MPFR or GMP"
fi
"$cmake" --build "$build" --target vantrel -j 2 >"$build/build.log" 2>&1 ||
    { cat "$build/build.log" >&2; fail "building failed"; }

needed=$(readelf -d "$build/vantrel" | sed -n -E 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
echo "$needed" | grep -q '^libSDL2' || fail "vantrel does not load SDL2: $needed"
if echo "$needed" | grep -E '^lib(X|xcb|png|mpfr|gmp)' >&2; then
    fail "vantrel loads more than SDL2 and the C and C++ runtimes"
fi
echo "SDL2-only build: the program builds with SDL2 alone and loads $(echo "$needed" | tr '\n' ' ')"
