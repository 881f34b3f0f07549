# Sourced by the scripts that build or test: installs the Debian packages that are missing, as
# root, or says the one apt-get line to run.
#
# usage: require_packages PACKAGE...   (a package named twice counts once)
require_packages() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' &&
            [[ " ${missing[*]} " != *" $package "* ]]; then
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
    # On a freshly booted machine unattended-upgrades holds these locks for minutes. apt-get install
    # waits for dpkg's lock by itself with DPkg::Lock::Timeout; apt-get update gives up at once on
    # the lock of the package lists whatever that option says (apt 2.6), so both are waited for here.
    wait_for_lock /var/lib/apt/lists/lock
    apt-get -o DPkg::Lock::Timeout=300 update -qq
    wait_for_lock /var/lib/dpkg/lock-frontend
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
        --no-install-recommends "${missing[@]}"
}

# usage: wait_for_lock FILE
# Waits up to five minutes while another process holds the lock on FILE, an APT or dpkg lock,
# saying once which process it waits for. /proc/locks names the holder of each lock by the file's
# inode; apt-get, which takes the lock afterwards, reports what is still held after that time.
wait_for_lock() {
    local inode holder waited=0
    inode=$(stat -c %i "$1" 2>/dev/null) || return 0
    # A waiting process's line has "->" after the number, which shifts its fields; it holds nothing.
    while [ "$waited" -lt 300 ] && holder=$(awk -v inode="$inode" '
            $2 != "->" { n = split($6, id, ":"); if (id[n] == inode) { print $5; exit } }
        ' /proc/locks) && [ -n "$holder" ]; do
        if [ "$waited" -eq 0 ]; then
            echo "Waiting up to 5 minutes for $1, which process $holder" \
                "($(cat "/proc/$holder/comm" 2>/dev/null || echo gone)) holds"
        fi
        sleep 5
        waited=$((waited + 5))
    done
}

# What building and starting the programs needs, on a display or on a virtual one, where the
# headless run's capture tool checks the finished window against GNU MPFR's evaluation; the
# explorer's command line is parsed by CLI11's headers, its window's text is drawn in DejaVu Sans
# by stb_truetype's header, and xdpyinfo (x11-utils) tells whether DISPLAY names a display that can
# be opened.
RUN_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libgl1-mesa-dri libx11-dev libpng-dev libmpfr-dev
    libcli11-dev libstb-dev fonts-dejavu-core xvfb xauth x11-utils)
# What packing the build as a Debian package needs on top of that: CPack finds the program's
# shared libraries with file and dpkg-shlibdeps.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the tests need on top of that; sway and grim are the headless Wayland compositor of the
# end-to-end tests and its screenshot tool; the explorer's tests put input on sway through its
# virtual pointer and keyboard (wayland-scanner, the Wayland client library and xkbcommon), run its
# window on X11 under openbox, read the clipboard with xclip on X11 and wl-clipboard on Wayland,
# and print the program's threads with gdb when a window test gives up on it. FreeType reads the
# font's metrics that the text's tests lay glyphs out by.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev clang clang-tidy cppcheck
    desktop-file-utils python3 "${PACKAGE_PACKAGES[@]}" lintian appstream debootstrap sway grim
    libwayland-bin libwayland-dev libxkbcommon-dev xclip wl-clipboard libfreetype-dev openbox gdb)
# What the Windows cross build and its tests under Wine need (scripts/windows.sh): the mingw-w64
# compilers, Wine, the tools that unpack Debian's source packages and build GMP and MPFR, the
# GoogleTest sources, CLI11's and stb_truetype's headers, and the font that the ZIP carries.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev m4 xz-utils googletest
    libcli11-dev libstb-dev fonts-dejavu-core xvfb xauth)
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
