# Sourced by the scripts that build or test: installs the Debian packages that are missing, as
# root, or says the one apt-get line to run.
#
# usage: require_packages PACKAGE...
require_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages; install them with:"
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
        exit 1
    fi
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and starting the program needs, on a display or on a virtual one, where the headless
# run's capture tool checks the finished window against GNU MPFR's evaluation.
RUN_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libgl1-mesa-dri libx11-dev libpng-dev libmpfr-dev xvfb xauth)
# What packing the build as a Debian package needs on top of that: CPack finds the program's
# shared libraries with file and dpkg-shlibdeps.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the tests need on top of that; sway and grim are the headless Wayland compositor of the
# end-to-end tests and its screenshot tool; the explorer's tests put input on sway through its
# virtual pointer and keyboard (wayland-scanner, the Wayland client library and xkbcommon) and read
# the clipboard with xclip on X11 and wl-clipboard on Wayland.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev clang clang-tidy cppcheck
    desktop-file-utils python3 "${PACKAGE_PACKAGES[@]}" lintian appstream debootstrap sway grim
    libwayland-bin libwayland-dev libxkbcommon-dev xclip wl-clipboard)
# What the Windows cross build and its tests under Wine need (scripts/windows.sh): the mingw-w64
# compilers, Wine, the tools that unpack Debian's source packages and build GMP and MPFR, and the
# GoogleTest sources.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev m4 xz-utils googletest
    xvfb xauth)
# What the aarch64 build and its tests under emulation need (scripts/aarch64.sh, with the host's
# RUN_PACKAGES and TEST_PACKAGES for the harness): the cross compiler and qemu's user-mode
# emulator. The arm64 libraries come from a private root, not from the host.
AARCH64_PACKAGES=(g++-aarch64-linux-gnu qemu-user)
# What scripts/release.sh needs on top of what the scripts it runs install: git, which makes the
# source archive of the committed tree.
RELEASE_PACKAGES=(git)
# What building for WebAssembly and running the result needs: emscripten's compiler and node.
# Timing the software model under WebAssembly (scripts/bench-wasm.sh) needs nothing more.
WASM_PACKAGES=(emscripten nodejs)
# What the web page and its tests need on top of that (scripts/web.sh, with the host's
# RUN_PACKAGES and TEST_PACKAGES for the expected picture): the tools that unpack Debian's SDL2
# source package, the GoogleTest sources, and Chromium driven through WebDriver from Python.
WEB_PACKAGES=("${WASM_PACKAGES[@]}" dpkg-dev googletest chromium chromium-driver python3-selenium)
