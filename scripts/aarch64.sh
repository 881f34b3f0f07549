#!/usr/bin/env bash
# Cross-builds Vantrel for 64-bit ARM Linux and tests it under qemu-aarch64: the unit and diagram
# tests through CTest, among them the whole picture as the program's column step draws it against
# GNU MPFR and the frame loop through its 1280th column, then the real aarch64 program in a window
# on Xvfb, driven by the host build's end-to-end harness with the emulator as its launcher: the
# columns drawn must equal MPFR's and the rest be black, and closing the window must end the
# program with status 0.
#
# The arm64 root is built once into build/deps/aarch64 (scripts/aarch64-sysroot.sh); the cross
# build goes to build/aarch64 (the aarch64 preset), the host harness to build/release.
# It builds and tests on every core, or with VANTREL_JOBS jobs when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/jobs.sh
jobs=$(build_jobs)
require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${AARCH64_PACKAGES[@]}"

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
# Linux's own signals or faults. The window tests wait for the diagram's first columns, not for the
# finished picture: emulated, Mesa's renderer makes a frame cost about 0.23 s of two cores' time,
# so the 1280 frames would take five minutes or more, while CTest above has held all 1280 columns
# of this build to MPFR in seconds.
cd build/aarch64
QEMU_LD_PREFIX=$sysroot VANTREL_E2E_LAUNCHER=qemu-aarch64 VANTREL_E2E_PROGRAM=$PWD/vantrel \
    ../release/vantrel_e2e_tests --gtest_filter='On/E2EWindow.*/X11:*E2EStartFailure.*/UnknownDriver:-*.ShowsTheFinishedDiagram*'
