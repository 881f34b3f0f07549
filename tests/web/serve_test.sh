#!/usr/bin/env bash
# scripts/web_serve.py as a user starts it: on the port that the system picks it names its address
# and serves the folder with the headers that isolate the page; on a port another program holds it
# says so in one line and exits with status 1.
#
# usage: tests/web/serve_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "serve test: $*" >&2
    exit 1
}

# Waits up to 20 s for a file to hold a line; its first line.
first_line() {
    for _ in $(seq 200); do
        if [ -s "$1" ]; then
            head -n 1 "$1"
            return
        fi
        sleep 0.1
    done
    fail "nothing in $1 within 20 s: $(cat "$work"/*.err 2>/dev/null)"
}

echo '<p>served</p>' >"$work/index.html"

# The port the system picks, named, and the page with both isolation headers.
python3 -B -u "$root/scripts/web_serve.py" "$work" >"$work/serve.out" 2>"$work/serve.err" &
pids+=($!)
line=$(first_line "$work/serve.out")
[[ "$line" =~ ^Serving\ .*\ at\ http://127\.0\.0\.1:([0-9]+)/ ]] || fail "the server said '$line'"
port=${BASH_REMATCH[1]}
headers=$(python3 - "$port" <<'PY'
import sys, urllib.request
with urllib.request.urlopen('http://127.0.0.1:%s/index.html' % sys.argv[1], timeout=20) as page:
    print(page.status, page.headers['Cross-Origin-Opener-Policy'],
          page.headers['Cross-Origin-Embedder-Policy'], page.read().decode().strip())
PY
)
[ "$headers" = "200 same-origin require-corp <p>served</p>" ] || fail "port $port answered '$headers'"

# The same port again, while the first server holds it.
status=0
output=$(timeout 20 python3 -B "$root/scripts/web_serve.py" "$work" "$port" 2>&1) || status=$?
[ "$status" -eq 1 ] || fail "a second server on the busy port $port exits with $status: $output"
[ "$output" = "web_serve.py: cannot serve on 127.0.0.1:$port: Address already in use" ] ||
    fail "a second server on the busy port $port says: $output"

echo "serve test: a free port named and served isolated, a busy one refused in one line"
