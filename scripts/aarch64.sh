#!/usr/bin/env bash
# Cross-builds Vantrel for 64-bit ARM Linux and tests it under qemu-aarch64: the unit and diagram
# tests (the whole picture against GNU MPFR included) through CTest, then the real aarch64 program
# in a window on Xvfb, driven by the host build's end-to-end harness with the emulator as its
# launcher: the finished window must equal the MPFR picture exactly, and closing it must end the
# program with status 0.
#
# The arm64 root is built once into build/deps/aarch64 (scripts/aarch64-sysroot.sh); the cross
# build goes to build/aarch64 (the aarch64 preset), the host harness to build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${AARCH64_PACKAGES[@]}"
jobs=$(nproc)

sysroot=$(bash scripts/aarch64-sysroot.sh | tail -n 1)

cmake --preset aarch64
cmake --build --preset aarch64 -j "$jobs"
# CTest compares the explorer's PNGs with the host build's.
[ -f build/release/CMakeCache.txt ] || cmake --preset release
cmake --build --preset release -j "$jobs" --target vantrel-explore
ctest --preset aarch64 -j "$jobs"

# The harness is a host program; configure the host build only if there is none yet, so that a
# build directory that test.sh has just made is reused as it is.
[ -f build/release/CMakeCache.txt ] || cmake --preset release
cmake --build --preset release -j "$jobs" --target vantrel_e2e_tests

# qemu takes the root from QEMU_LD_PREFIX, which the harness passes on to the program: the launcher
# stays one word whatever the path of the checkout. The tests are the ones that do not depend on
# Linux's own signals or faults; a failing test leaves its readback PNG in build/aarch64.
# Emulated, Mesa's renderer makes a frame cost about 0.23 s of two cores' time, so the picture
# takes about five minutes there: the wait for it is three times that.
cd build/aarch64
QEMU_LD_PREFIX=$sysroot VANTREL_E2E_LAUNCHER=qemu-aarch64 VANTREL_E2E_PROGRAM=$PWD/vantrel \
    VANTREL_E2E_PICTURE_TIMEOUT=900 \
    ../release/vantrel_e2e_tests --gtest_filter='On/E2EWindow.*/X11:*E2EStartFailure.*/UnknownDriver'
