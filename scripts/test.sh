#!/usr/bin/env bash
# Builds the program with its tests and benchmarks and runs every test: the unit tests, the whole
# picture against an independent MPFR evaluation, the end-to-end tests in real windows on virtual X
# displays, all of it again with the software model of the x87 format, the aarch64 build's tests
# and its window under qemu-aarch64, a clang++ build free of warnings and its unit tests, static
# analysis, the unit and smoke tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# the explorer's tests under ThreadSanitizer, the web page under node and in headless Chromium,
# the Windows build under Wine, and last the release's files as a user unpacks them.
# It builds and tests on every core, or with VANTREL_JOBS jobs when that is set, and so do the
# scripts it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/jobs.sh
jobs=$(build_jobs)
export VANTREL_JOBS=$jobs
# Everything the steps below need is checked here, once, so that a user who is not root learns at
# the start all there is to do: one apt-get line, and root for the Debian package's test on a
# fresh root, or that test skipped. Each script below checks its own packages again, for when it
# is run on its own.
if [ "$(id -u)" -ne 0 ] && [ -z "${VANTREL_SKIP_PACKAGE_E2E:-}" ]; then
    echo "tests/package_e2e.sh installs the Debian package on a fresh root and needs root; run" \
        "scripts/test.sh as root, or skip that test with VANTREL_SKIP_PACKAGE_E2E=1"
    needs_root=true
else
    needs_root=false
fi
require_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${AARCH64_PACKAGES[@]}" \
    "${WEB_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"
if $needs_root; then
    exit 1
fi

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
bash tests/package_e2e.sh

# The aarch64 build under qemu-aarch64, its end-to-end run through the harness just built.
bash scripts/aarch64.sh

# The same suite with the diagram computed by the software model of the x87 format.
CMAKE_BUILD_PARALLEL_LEVEL=$jobs CTEST_PARALLEL_LEVEL=$jobs cmake --workflow --preset soft

# Warnings are errors in both builds: g++ above, clang++ here, whose unit tests run too.
cmake --preset clang
cmake --build --preset clang -j "$jobs"
ctest --preset clang -j "$jobs"

bash scripts/analyse.sh

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# The explorer's renderer and its tests under ThreadSanitizer.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# The web page: its wasm build's tests under node and the page in headless Chromium.
bash scripts/web.sh

# The Windows x86-64 cross build, its tests under Wine and its ZIP package.
bash scripts/windows.sh

# The release's files, from the package and Windows builds above, each checked as a user unpacks it.
bash tests/release_test.sh
