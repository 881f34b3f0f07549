#!/usr/bin/env bash
# Installs the build tree into a fresh prefix and checks what a desktop finds there: the program
# itself, runnable, and a valid menu entry that starts it under the Education, Science and Math
# categories.
#
# usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "install test: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

program="$prefix/bin/vantrel"
[ -f "$program" ] || fail "bin/vantrel was not installed"
[ -x "$program" ] || fail "bin/vantrel is not executable"

entry="$prefix/share/applications/vantrel.desktop"
[ -f "$entry" ] || fail "share/applications/vantrel.desktop was not installed"

# The value of KEY in the [Desktop Entry] group, exactly as written.
value() {
    awk -v key="$1" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$entry"
}
[ "$(value Type)" = "Application" ] || fail "Type is '$(value Type)', not Application"
[ "$(value Name)" = "Vantrel" ] || fail "Name is '$(value Name)', not Vantrel"
[ "$(value Categories)" = "Education;Science;Math;" ] ||
    fail "Categories is '$(value Categories)', not Education;Science;Math;"
[ "$(value Terminal)" = "false" ] || fail "Terminal is '$(value Terminal)', not false"
# A menu starts the entry's command through the search path, so it must be the installed program's
# own name in bin.
exec_value=$(value Exec)
[ -n "$exec_value" ] || fail "the entry has no Exec"
[ -x "$prefix/bin/${exec_value%% *}" ] || fail "Exec '$exec_value' is not a program in bin"

command -v desktop-file-validate >/dev/null ||
    fail "desktop-file-validate is missing: install the Debian package desktop-file-utils"
# Hints are left out: naming both Education and Science as main categories is deliberate.
report=$(desktop-file-validate --no-hints "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"

echo "install test: bin/vantrel and share/applications/vantrel.desktop are in place and valid"
