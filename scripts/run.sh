#!/usr/bin/env bash
# Builds Vantrel and runs it. On a desktop (DISPLAY or WAYLAND_DISPLAY set) the program simply
# opens its window there. Without one it runs on a private virtual X display: once the diagram is
# finished the window is saved as a PNG and closed, and the program's exit status is reported.
#
# usage: scripts/run.sh [PNG]   (PNG: where the headless run saves the picture;
#                                default build/run/vantrel.png)
# It builds with the run preset, in build/run: without the tests, in a directory of its own, because
# that choice stays in a build directory's cache.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
require_packages "${RUN_PACKAGES[@]}"

build_dir=build/run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)" >/dev/null

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build_dir/vantrel"
fi

png=${1:-$build_dir/vantrel.png}
echo "No display found: Vantrel runs on a virtual X display and its finished window is saved to $png."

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
