#!/usr/bin/env bash
# Builds Vantrel and runs it. On a desktop (DISPLAY or WAYLAND_DISPLAY naming a display that can be
# opened) the program simply opens its window there. Without one, or when the one named cannot be
# opened (an ssh session without forwarding, a VNC server that has ended), it runs on a private
# virtual X display: once the diagram is finished the window is saved as a PNG and closed, and the
# program's exit status is reported. With `explore` it builds and starts the explorer instead, in
# its window; without a display the explorer renders its home view into a PNG, which needs no
# display at all.
#
# usage: scripts/run.sh [PNG]           (PNG: where the headless run saves the picture;
#                                        default build/run/vantrel.png)
#        scripts/run.sh explore [PNG]   (default build/run/vantrel-explore.png)
# It builds with the run preset, in build/run: without the tests, in a directory of its own, because
# that choice stays in a build directory's cache. It builds on every core, or with VANTREL_JOBS jobs
# when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/jobs.sh
jobs=$(build_jobs)
require_packages "${RUN_PACKAGES[@]}"
explore=false
if [ "${1:-}" = explore ]; then
    explore=true
    shift
fi

build_dir=build/run
mkdir -p "$build_dir"
# Each step says what it does in one line. What CMake and the compiler say goes to the step's log,
# which is shown when the step fails.
step() {
    local what=$1 log=$build_dir/$2
    shift 2
    echo "$what"
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "run.sh: $what failed; its output above is in $log" >&2
        exit 1
    fi
}
step "Configuring the build in $build_dir" configure.log cmake --preset run
if $explore; then
    step "Building vantrel-explore" build.log cmake --build --preset run -j "$jobs" \
        --target vantrel-explore
else
    step "Building vantrel and its capture tool" build.log cmake --build --preset run -j "$jobs"
fi

# An X display is usable when a client can open it: xdpyinfo is such a client, and the timeout keeps
# an unreachable host from stalling the start. A Wayland display is usable when its socket exists,
# named by WAYLAND_DISPLAY, as a path or within XDG_RUNTIME_DIR.
x11_usable() {
    [ -n "${DISPLAY:-}" ] && timeout 10 xdpyinfo >/dev/null 2>&1
}
wayland_usable() {
    local socket=${WAYLAND_DISPLAY:-}
    [ -n "$socket" ] || return 1
    [[ "$socket" == /* ]] || socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket
    [ -S "$socket" ]
}
# With both usable SDL2 picks X11; with DISPLAY alone unusable it passes on to Wayland by itself.
if x11_usable || wayland_usable; then
    if $explore; then
        echo "Starting Vantrel Explorer: F1 in its window lists the keys; close it, press Ctrl-Q" \
            "there or Ctrl-C here to end it."
        exec "$build_dir/vantrel-explore"
    fi
    echo "Starting Vantrel: close its window, or press Ctrl-C here, to end it."
    exec "$build_dir/vantrel"
fi

# What was named and could not be used, for the line below.
details=
[ -z "${DISPLAY:-}" ] || details="DISPLAY=$DISPLAY cannot be opened"
[ -z "${WAYLAND_DISPLAY:-}" ] ||
    details="${details:+$details, }WAYLAND_DISPLAY=$WAYLAND_DISPLAY has no socket"
if $explore; then
    png=${1:-$build_dir/vantrel-explore.png}
    echo "No display found${details:+ ($details)}: Vantrel Explorer renders its home view into $png."
    "$build_dir/vantrel-explore" --render "$png"
    echo "The home view is saved in $png."
    exit 0
fi
png=${1:-$build_dir/vantrel.png}
echo "No display found${details:+ ($details)}: Vantrel runs on a virtual X display and its finished" \
    "window is saved to $png."

# Xvfb picks a free display itself and writes its number to the file once it accepts connections.
work=$(mktemp -d)
xvfb_pid=
program_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
# The program sees the virtual display alone, not a compositor named before that cannot be reached.
unset WAYLAND_DISPLAY

rm -f "$png"
"$build_dir/vantrel" &
program_pid=$!

# The capture tool waits for the finished diagram, saves it and then closes the window as a user
# would. A program that ends before there is a picture, for instance with an error line, ends the
# wait at once; one that ends after the picture was saved has been closed by the tool.
"$build_dir/vantrel_capture" "$png" &
capture_pid=$!
wait -n "$program_pid" "$capture_pid" || true
if [ ! -s "$png" ] && kill -0 "$capture_pid" 2>/dev/null; then
    kill "$capture_pid" 2>/dev/null || true
    wait "$capture_pid" 2>/dev/null || true
fi
capture_status=0
wait "$capture_pid" 2>/dev/null || capture_status=$?
status=0
wait "$program_pid" || status=$?
program_pid=
echo "Vantrel exited with status $status."
if [ "$capture_status" -ne 0 ] || [ ! -s "$png" ]; then
    echo "The finished window could not be saved." >&2
    [ "$status" -ne 0 ] || status=1
    exit "$status"
fi
echo "The finished window is saved in $png."
exit "$status"
