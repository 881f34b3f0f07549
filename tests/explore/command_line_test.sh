#!/usr/bin/env bash
# vantrel-explore's command line as a user meets it: each bad invocation ends with exit status 2,
# one line on standard error that names what is wrong, nothing on standard output, and no file
# written, not even a partial one beside the target; an existing file is left as it was. A good
# one writes the PNG and says nothing.
#
# usage: tests/explore/command_line_test.sh PROGRAM [LAUNCHER...]
set -uo pipefail
program=$1
shift
launcher=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The bad invocations: the arguments, then the line expected on standard error. OUT stands for
# a target in the scratch folder that does not exist yet.
cases=(
    "--bogus|vantrel-explore: The following argument was not expected: --bogus"
    "--render|vantrel-explore: --render: 1 required FILE missing"
    "--view r=3:2 --render OUT|vantrel-explore: --view: r: the low end 3 is not below the high end 2"
    "--view zoom=3 --render OUT|vantrel-explore: --view: unknown field \"zoom\" (the fields are r, x, style, n, m, s and palette)"
    "--r 3:x --render OUT|vantrel-explore: --r: \"x\" is not a decimal number"
    "--r 0:4 --render OUT|vantrel-explore: --r: 0 is outside (0, 4]"
    "--r 3:4.5 --render OUT|vantrel-explore: --r: 4.5 is outside (0, 4]"
    "--x 0.2:1.5 --render OUT|vantrel-explore: --x: 1.5 is outside [0, 1]"
    "--style lines --render OUT|vantrel-explore: --style: \"lines\" is not points, density or period"
    "--steps 0 --render OUT|vantrel-explore: --steps: 0 is outside 1 to 100000000"
    "--steps 1000000000 --render OUT|vantrel-explore: --steps: 1000000000 is outside 1 to 100000000"
    "--states -3 --render OUT|vantrel-explore: --states: \"-3\" is not a whole number"
    "--samples 65 --render OUT|vantrel-explore: --samples: 65 is outside 1 to 64"
    "--palette jet --render OUT|vantrel-explore: --palette: \"jet\" is not one of grey, viridis, magma, inferno"
    "--size 0x720 --render OUT|vantrel-explore: --size: 0x720 has no pixels"
    "--size 1280 --render OUT|vantrel-explore: --size: \"1280\" is not a size WIDTHxHEIGHT"
    "--size 20000x20000 --render OUT|vantrel-explore: --size: 20000x20000 is larger than a picture may be (at most 32768 a side and 134217728 pixels)"
    "--threads 0 --render OUT|vantrel-explore: --threads: Value 0 not in range 1 to 1024"
    "--size 8x6 --render $work/missing/folder/view.png|vantrel-explore: cannot write $work/missing/folder/view.png: No such file or directory"
    "--size 8x6 --render $work|vantrel-explore: cannot write $work: Is a directory"
)

run() {
    "${launcher[@]}" "$program" "$@" >"$work/stdout" 2>"$work/stderr"
}

for case in "${cases[@]}"; do
    arguments=${case%%|*}
    expected=${case#*|}
    read -r -a argv <<<"${arguments//OUT/$work/view.png}"
    run "${argv[@]}"
    status=$?
    [ "$status" -eq 2 ] || fail "$arguments: exit status $status, not 2"
    [ "$(cat "$work/stderr")" = "$expected" ] ||
        fail "$arguments: standard error was '$(cat "$work/stderr")', not '$expected'"
    [ ! -s "$work/stdout" ] || fail "$arguments: wrote to standard output"
    leftovers=$(find "$work" -mindepth 1 ! -name stdout ! -name stderr)
    [ -z "$leftovers" ] || fail "$arguments: left $leftovers"
    rm -rf "${work:?}"/*
done

# A good render says nothing and writes the PNG; a bad one afterwards leaves that file alone.
if ! run --size 8x6 --view "r=3.5:4&style=density" --render "$work/view.png"; then
    fail "a good render failed: $(cat "$work/stderr")"
fi
[ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] || fail "a good render printed something"
head -c 8 "$work/view.png" | od -An -c | grep -q 'P   N   G' || fail "a good render wrote no PNG"
cp "$work/view.png" "$work/before.png"
run --size 8x6 --x 0:3 --render "$work/view.png"
cmp -s "$work/view.png" "$work/before.png" || fail "a bad render changed the existing file"
# Rendering again replaces the file whole.
run --size 9x7 --render "$work/view.png" || fail "a second render failed: $(cat "$work/stderr")"
cmp -s "$work/view.png" "$work/before.png" && fail "a second render did not replace the file"
[ -z "$(find "$work" -name '*.part*')" ] || fail "a partial file was left behind"

# Help is asked for, not an error.
run --help || fail "--help exited with status $?"
grep -q -- "--render FILE" "$work/stdout" || fail "--help does not name --render"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "command line: ${#cases[@]} bad invocations and the good ones behave"
