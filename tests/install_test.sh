#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks what a desktop finds there: both programs,
# vantrel and vantrel-explore, runnable, and for each a valid menu entry that starts it under the
# Education, Science and Math categories.
#
# usage: install_test.sh CMAKE BUILD_DIR [LAUNCHER...]
# (LAUNCHER: the emulator that runs a cross build's programs, such as qemu-aarch64)
set -euo pipefail
cmake=$1
build=$2
shift 2
launcher=("$@")

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "install test: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing: install the Debian package desktop-file-utils"

# The value of KEY in the [Desktop Entry] group of ENTRY, exactly as written.
value() {
    awk -v key="$2" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$1"
}

# usage: check_program PROGRAM NAME
# PROGRAM is installed in bin, runnable, with a valid menu entry of that NAME that starts it.
check_program() {
    local program=$1 name=$2
    local binary="$prefix/bin/$program" entry="$prefix/share/applications/$program.desktop"
    [ -f "$binary" ] || fail "bin/$program was not installed"
    [ -x "$binary" ] || fail "bin/$program is not executable"
    [ -f "$entry" ] || fail "share/applications/$program.desktop was not installed"

    [ "$(value "$entry" Type)" = "Application" ] ||
        fail "$program.desktop: Type is '$(value "$entry" Type)', not Application"
    [ "$(value "$entry" Name)" = "$name" ] ||
        fail "$program.desktop: Name is '$(value "$entry" Name)', not $name"
    [ "$(value "$entry" Categories)" = "Education;Science;Math;" ] ||
        fail "$program.desktop: Categories is '$(value "$entry" Categories)', not Education;Science;Math;"
    [ "$(value "$entry" Terminal)" = "false" ] ||
        fail "$program.desktop: Terminal is '$(value "$entry" Terminal)', not false"
    # A menu starts the entry's command through the search path, so it must be this installed
    # program's own name in bin.
    local exec_value
    exec_value=$(value "$entry" Exec)
    [ "${exec_value%% *}" = "$program" ] || fail "$program.desktop: Exec '$exec_value' does not start $program"

    # Hints are left out: naming both Education and Science as main categories is deliberate.
    local report
    report=$(desktop-file-validate --no-hints "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate: $report"
}

check_program vantrel "Vantrel"
check_program vantrel-explore "Vantrel Explorer"

# The installed explorer runs from the prefix: its help goes to standard output with status 0.
help=$("${launcher[@]}" "$prefix/bin/vantrel-explore" --help 2>&1) || fail "bin/vantrel-explore --help exits with status $?"
grep -q -- '--render FILE' <<<"$help" || fail "bin/vantrel-explore --help names no --render: $help"

echo "install test: bin/vantrel, bin/vantrel-explore and their menu entries are in place and valid"
