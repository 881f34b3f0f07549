#!/usr/bin/env bash
# Times the software model's column step compiled to WebAssembly and run under node, against the
# x87 unit's column step in the native release build, and prints their ratio over all 1280
# columns, over the periodic columns and over a chaotic one. Both are bench/ColumnStepTiming.cpp:
# natively the vantrel_column_timing target of the release preset (build/release), for
# WebAssembly the same source built with em++ into build/bench-wasm. The explorer's column kernel
# is timed the same way over whole points frames, the home view and a deep one, from
# bench/ExploreKernelTiming.cpp (vantrel_explore_kernel_timing). It is a measurement, not a test:
# nothing runs it but a person who wants the numbers.
#
# usage: scripts/bench-wasm.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WASM_PACKAGES[@]}"
# Debian's emscripten runs its JavaScript tools with node and finds their modules (acorn) here,
# also when a NODE_PATH of the user's own names other folders, as scripts/web.sh does.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vantrel_column_timing \
    vantrel_explore_kernel_timing

# The flags of the release preset: optimised, every warning an error, and nothing that changes a
# floating-point result.
mkdir -p build/bench-wasm
em++ -std=c++17 -O3 -Wall -Wextra -Wpedantic -Werror -Isrc bench/ColumnStepTiming.cpp \
    src/number/SoftExtended.cpp -o build/bench-wasm/column_timing.js
em++ -std=c++17 -O3 -Wall -Wextra -Wpedantic -Werror -Isrc \
    bench/ExploreKernelTiming.cpp src/number/SoftExtended.cpp src/number/FloatingPointControl.cpp \
    -o build/bench-wasm/explore_kernel_timing.js

native=$(build/release/vantrel_column_timing)
# node's own fetch is of no use to the program and only warns.
wasm=$(node --no-experimental-fetch build/bench-wasm/column_timing.js)
native_kernel=$(build/release/vantrel_explore_kernel_timing)
wasm_kernel=$(node --no-experimental-fetch build/bench-wasm/explore_kernel_timing.js)

# Each line is "<arithmetic> <columns> <microseconds per column> <checksum of the rows>".
python3 - "$native" "$wasm" "$native_kernel" "$wasm_kernel" <<'PYTHON'
import sys

def timings(text, arithmetic):
    lines = (line.split() for line in text.splitlines())
    return {columns: (float(time), checksum)
            for name, columns, time, checksum in lines if name == arithmetic}

x87 = timings(sys.argv[1], "x87")
native = timings(sys.argv[1], "soft")
wasm = timings(sys.argv[2], "soft")
names = {"all": "all 1280 columns", "periodic": "periodic columns (0, 640)",
         "chaotic": "chaotic column (1000)"}
for columns, name in names.items():
    if wasm[columns][1] != x87[columns][1]:
        sys.exit(f"the software model under wasm drew other rows than the x87 unit: {name}")
    print(f"software model under wasm / x87 column step, {name}: "
          f"{wasm[columns][0] / x87[columns][0]:.2f}")
for columns, name in names.items():
    print(f"software model / x87 column step, both native, {name}: "
          f"{native[columns][0] / x87[columns][0]:.2f}")
print(f"x87 column step {x87['all'][0]:.1f} us, software model {native['all'][0]:.1f} us native "
      f"and {wasm['all'][0]:.1f} us under wasm, a column averaged over the picture")

# The explorer's kernel: "<arithmetic> <view> <milliseconds per frame> <checksum>".
x87_kernel = timings(sys.argv[3], "x87")
native_kernel = timings(sys.argv[3], "soft")
wasm_kernel = timings(sys.argv[4], "soft")
for view in ("home", "deep"):
    if wasm_kernel[view][1] != x87_kernel[view][1]:
        sys.exit(f"the explorer's kernel under wasm counted otherwise than the x87 unit's: {view}")
    print(f"explorer kernel, {view} view: software model under wasm / x87 "
          f"{wasm_kernel[view][0] / x87_kernel[view][0]:.2f}, both native "
          f"{native_kernel[view][0] / x87_kernel[view][0]:.2f} (x87 {x87_kernel[view][0]:.1f} ms, "
          f"software model {native_kernel[view][0]:.1f} ms native and {wasm_kernel[view][0]:.1f} "
          f"ms under wasm, a frame on one thread)")
PYTHON
