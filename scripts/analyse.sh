#!/usr/bin/env bash
# Static analysis of the project's own sources with clang-tidy (.clang-tidy) and cppcheck
# (.cppcheck-suppressions), from the release build's compile_commands.json. Exits non-zero on any
# finding of either tool.
#
# usage: scripts/analyse.sh [DIRECTORY...]   (default: src tests tools bench; e.g.
#        scripts/analyse.sh src for the program alone)
# It runs the checks on every core, or with VANTREL_JOBS jobs when that is set.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/jobs.sh
jobs=$(build_jobs)
root=$(pwd)
database=build/release/compile_commands.json
if [ ! -f "$database" ]; then
    cmake --preset release >/dev/null
fi

directories=("$@")
[ ${#directories[@]} -gt 0 ] || directories=(src tests tools bench)

# The translation units under the chosen directories, each once; their headers come along through
# .clang-tidy's header filter and cppcheck's own include handling.
mapfile -t files < <(python3 - "$database" "$root" "${directories[@]}" <<'PY'
import json, os, sys
database, root, directories = sys.argv[1], sys.argv[2], sys.argv[3:]
prefixes = [os.path.join(root, d.rstrip('/')) + os.sep for d in directories]
seen = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry['directory'], entry['file']))
    if path not in seen and any(path.startswith(p) for p in prefixes):
        seen.add(path)
        print(path)
PY
)
if [ ${#files[@]} -eq 0 ]; then
    echo "analyse.sh: no translation unit under ${directories[*]} in $database" >&2
    exit 2
fi

status=0

echo "clang-tidy: ${#files[@]} files under ${directories[*]}"
# One log a file, so that findings from parallel runs do not interleave. The counts of warnings
# that clang-tidy hid in system headers are dropped; everything else it says is a finding.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
tidy() {
    local log
    log="$2/$(printf '%s' "$1" | md5sum | cut -c1-16).log"
    clang-tidy -p build/release --quiet "$1" >"$log" 2>&1 || echo "clang-tidy failed on $1" >>"$log"
    sed -i -E '/^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$/d' "$log"
}
export -f tidy
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -I{} bash -c 'tidy "$1" "$2"' _ {} "$logs"
if find "$logs" -name '*.log' -size +0 | grep -q .; then
    cat "$logs"/*.log
    status=1
fi

echo "cppcheck: ${#files[@]} files under ${directories[*]}"
filters=()
for directory in "${directories[@]}"; do
    filters+=("--file-filter=${directory%/}/*")
done
libraries=sdl
for directory in "${directories[@]}"; do
    case "$directory" in tests*) libraries=sdl,googletest,posix ;; esac
done
if ! cppcheck --enable=warning,performance,portability --library="$libraries" \
        --error-exitcode=1 --inline-suppr --suppressions-list=.cppcheck-suppressions \
        --project="$database" "${filters[@]}" -j "$jobs" --quiet \
        --template='{file}:{line}:{column}: {severity}: {message} [{id}]'; then
    status=1
fi

if [ "$status" -eq 0 ]; then
    echo "Static analysis: no findings"
else
    echo "Static analysis: findings above" >&2
fi
exit "$status"
