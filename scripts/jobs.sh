# shellcheck shell=bash
# The number of jobs a script builds with: VANTREL_JOBS when it is set, to share the machine, and
# every core otherwise. A value that is not a whole number from 1 up stops the script with one
# line, before anything is built.
build_jobs() {
    local jobs=${VANTREL_JOBS:-$(nproc)}
    if ! [[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
        echo "$(basename "$0"): VANTREL_JOBS=\"$jobs\" is not a number of jobs from 1 to 9999" >&2
        exit 2
    fi
    echo "$jobs"
}
