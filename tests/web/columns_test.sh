#!/usr/bin/env bash
# Runs the web build's column printer under its emulator and has the host's MPFR reference compare
# every column with GNU MPFR's evaluation.
#
# usage: tests/web/columns_test.sh REFERENCE EMULATOR... PRINTER
set -euo pipefail
reference=$1
shift
if [ ! -x "$reference" ]; then
    echo "columns_test.sh: no host reference at $reference; build the release preset first" >&2
    exit 1
fi
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
"$@" >"$rows"
"$reference" rows <"$rows"
