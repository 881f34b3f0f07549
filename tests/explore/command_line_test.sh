#!/usr/bin/env bash
# vantrel-explore's command line as a user meets it: each bad invocation ends with exit status 2,
# one line on standard error that names what is wrong, nothing on standard output, and no file
# written, not even a partial one beside the target; an existing file is left as it was. A good
# one writes the PNG and says nothing.
#
# usage: tests/explore/command_line_test.sh PART PROGRAM [LAUNCHER...]
# where PART is one of
#   input     bad options and view texts, the input they show back, and the good renders
#   targets   what the target path names: special files, links, folders, a file's mode
#   limits    worker threads that the system will not let the program make
#   signals   SIGINT, SIGTERM and SIGHUP while the picture is written
#   disk      a full and a read-only file system
#   progress  the progress line on a terminal, and none on a pipe
set -uo pipefail
part=$1
program=$2
shift 2
launcher=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

run() {
    "${launcher[@]}" "$program" "$@" >"$work/stdout" 2>"$work/stderr"
}

# Whether the last run was refused with exactly this line and left nothing on standard output.
refused() {
    local status=$1 what=$2 expected=$3
    [ "$status" -eq 2 ] || fail "$what: exit status $status, not 2"
    [ "$(cat "$work/stderr")" = "$expected" ] ||
        fail "$what: standard error was '$(cat "$work/stderr")', not '$expected'"
    [ ! -s "$work/stdout" ] || fail "$what: wrote to standard output"
}

# Fails when a partial file is left anywhere under the folder given.
no_partial_file() {
    local left
    left=$(find "$1" -name '*.part*')
    [ -z "$left" ] || fail "$2: left $left"
}

part_input() {
    # The bad invocations: the arguments, then the line expected on standard error. OUT stands
    # for a target in the scratch folder that does not exist yet.
    local cases=(
        "--bogus|vantrel-explore: The following argument was not expected: --bogus"
        "--render|vantrel-explore: --render: 1 required FILE missing"
        "--view r=3:2 --render OUT|vantrel-explore: --view: r: the low end 3 is not below the high end 2"
        "--view zoom=3 --render OUT|vantrel-explore: --view: unknown field \"zoom\" (the fields are r, x, style, n, m, s and palette)"
        "--r 3:x --render OUT|vantrel-explore: --r: \"x\" is not a decimal number"
        "--r 0:4 --render OUT|vantrel-explore: --r: 0 is outside (0, 4]"
        "--r 3:4.5 --render OUT|vantrel-explore: --r: 4.5 is outside (0, 4]"
        "--x 0.2:1.5 --render OUT|vantrel-explore: --x: 1.5 is outside [0, 1]"
        "--x 1e-4940:1 --render OUT|vantrel-explore: --x: \"1e-4940\" is nonzero and below the 80-bit format's smallest normal value, about 3.36e-4932"
        "--style lines --render OUT|vantrel-explore: --style: \"lines\" is not points, density or period"
        "--steps 0 --render OUT|vantrel-explore: --steps: 0 is outside 1 to 100000000"
        "--steps 1000000000 --render OUT|vantrel-explore: --steps: 1000000000 is outside 1 to 100000000"
        "--steps 12345678901 --render OUT|vantrel-explore: --steps: 12345678901 is outside 1 to 100000000"
        "--states -3 --render OUT|vantrel-explore: --states: \"-3\" is not a whole number"
        "--samples 65 --render OUT|vantrel-explore: --samples: 65 is outside 1 to 64"
        "--palette jet --render OUT|vantrel-explore: --palette: \"jet\" is not one of grey, viridis, magma, inferno"
        "--size 0x720 --render OUT|vantrel-explore: --size: 0x720 has no pixels"
        "--size 1280 --render OUT|vantrel-explore: --size: \"1280\" is not a size WIDTHxHEIGHT"
        "--size 20000x20000 --render OUT|vantrel-explore: --size: 20000x20000 is larger than a picture may be (at most 32768 a side and 134217728 pixels)"
        "--threads 0 --render OUT|vantrel-explore: --threads: Value 0 not in range 1 to 1024"
        "--size 8x6 --render $work/missing/folder/view.png|vantrel-explore: cannot write \"$work/missing/folder/view.png\": No such file or directory"
        "--size 8x6 --render $work|vantrel-explore: cannot write \"$work\": it is a directory, not a regular file"
    )
    local case arguments expected argv status leftovers
    for case in "${cases[@]}"; do
        arguments=${case%%|*}
        expected=${case#*|}
        read -r -a argv <<<"${arguments//OUT/$work/view.png}"
        run "${argv[@]}"
        status=$?
        refused "$status" "$arguments" "$expected"
        leftovers=$(find "$work" -mindepth 1 ! -name stdout ! -name stderr)
        [ -z "$leftovers" ] || fail "$arguments: left $leftovers"
        rm -rf "${work:?}"/*
    done

    # Input shown back with its control characters and stray bytes escaped and a long one cut,
    # so that the message stays one line that does nothing to the terminal.
    local long
    long=$(printf '7%.0s' {1..100000})
    local shown=(
        $'--view\x1fr=3\n:4|vantrel-explore: --view: r: "3\\n" is not a decimal number'
        $'--view\x1fr=\e]0;owned\a3:4|vantrel-explore: --view: r: "\\x1b]0;owned\\x073" is not a decimal number'
        $'--palette\x1f\xff\x7fgrey|vantrel-explore: --palette: "\\xff\\x7fgrey" is not one of grey, viridis, magma, inferno'
        $'--bogus\e[2J|vantrel-explore: The following argument was not expected: --bogus\\x1b[2J'
        "--steps"$'\x1f'"$long|vantrel-explore: --steps: $(printf '7%.0s' {1..80})… is outside 1 to 100000000"
        "--render|vantrel-explore: --render: the file's path is empty"
    )
    for case in "${shown[@]}"; do
        arguments=${case%%|*}
        expected=${case#*|}
        IFS=$'\x1f' read -r -d '' -a argv < <(printf '%s\0' "$arguments")
        [ "${argv[0]}" = "--render" ] && argv+=("")
        [ "${argv[0]}" = "--render" ] || argv+=(--render "$work/view.png")
        run "${argv[@]}"
        refused $? "$(printf '%q' "$arguments")" "$expected"
        [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$(printf '%q' "$arguments"): not one line"
        [ ! -e "$work/view.png" ] || fail "$(printf '%q' "$arguments"): wrote the file"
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
    no_partial_file "$work" "a good render"

    # Each option sets its own field over the --view text's: the picture, whose text chunk holds
    # the whole view, is the one of the view text with the options' values.
    local given="r=3.4:3.9&x=0.1:0.9&style=points&n=300&m=20&s=2&palette=grey"
    local wanted="r=3.5:4&x=0.2:0.8&style=density&n=500&m=40&s=3&palette=viridis"
    run --size 24x16 --view "$wanted" --render "$work/wanted.png" || fail "the wanted view failed"
    run --size 24x16 --view "$given" --r 3.5:4 --x 0.2:0.8 --style density --steps 500 \
        --states 40 --samples 3 --palette viridis --render "$work/options.png" ||
        fail "options over --view failed: $(cat "$work/stderr")"
    cmp -s "$work/wanted.png" "$work/options.png" ||
        fail "options over --view did not give the view with the options' values"
    # One option alone changes its field alone.
    run --size 24x16 --view "${wanted/n=500/n=300}" --steps 500 --render "$work/steps.png"
    cmp -s "$work/wanted.png" "$work/steps.png" || fail "--steps over --view did not set n"

    # A name of 250 bytes, within the longest a name may be, though its temporary's is not.
    local name
    name=$(printf 'n%.0s' {1..246}).png
    run --size 8x6 --render "$work/$name" || fail "a 250-byte name failed: $(cat "$work/stderr")"
    [ -s "$work/$name" ] || fail "a 250-byte name was not written"
    no_partial_file "$work" "a 250-byte name"

    # Help is asked for, not an error.
    run --help || fail "--help exited with status $?"
    grep -q -- "--render FILE" "$work/stdout" || fail "--help does not name --render"
}

part_targets() {
    # Whatever exists at the target and is not a regular file, or a link to one, is refused and
    # stays as it was: the setup, the target, the line expected and how the target must still be.
    run --size 8x6 --render "$work/picture.png" || fail "the first render failed"
    cp "$work/picture.png" "$work/before.png"
    mkdir "$work/folder"
    mkfifo "$work/fifo"
    ln -s "$work/folder" "$work/to-folder"
    ln -s "$work/nothing.png" "$work/dangling"
    ln -s "$work/fifo" "$work/to-fifo"
    local cases=(
        "folder|it is a directory, not a regular file|-d"
        "folder/|it is a directory, not a regular file|-d"
        "fifo|it is a FIFO, not a regular file|-p"
        "to-folder|it is a symbolic link to a directory, not a regular file|-L"
        "to-fifo|it is a symbolic link to a FIFO, not a regular file|-L"
        "dangling|it is a symbolic link to \"$work/nothing.png\", which does not exist|-L"
    )
    # Device nodes are made where the test may make them, as root; a copy of /dev/null and one
    # of /dev/full, in the scratch folder alone.
    if mknod "$work/null" c 1 3 2>/dev/null && mknod "$work/full" c 1 7 2>/dev/null; then
        cases+=("null|it is a character device, not a regular file|-c"
                "full|it is a character device, not a regular file|-c")
    else
        echo "device nodes skipped: mknod needs root"
    fi
    local case target reason test
    for case in "${cases[@]}"; do
        IFS='|' read -r target reason test <<<"$case"
        run --size 8x6 --render "$work/$target"
        refused $? "$target" "vantrel-explore: cannot write \"$work/$target\": $reason"
        [ "$test" "$work/${target%/}" ] || fail "$target: is no longer what it was"
    done
    [ ! -e "$work/nothing.png" ] || fail "a render through a dangling link created its file"
    [ -z "$(ls -A "$work/folder")" ] || fail "a render wrote into the folder"
    run --size 8x6 --render ""
    refused $? "an empty path" "vantrel-explore: --render: the file's path is empty"
    no_partial_file "$work" "a refused target"

    # Where every temporary name is taken, the message says so, not that the target exists.
    mkdir "$work/crowded"
    touch "$work"/crowded/view.png.part{0..99}
    run --size 8x6 --render "$work/crowded/view.png"
    refused $? "no free temporary name" "vantrel-explore: cannot write \"$work/crowded/view.png\": the temporary names beside it, $work/crowded/view.png.part0 to .part99, are all taken"
    [ ! -e "$work/crowded/view.png" ] || fail "no free temporary name: the target was written"
    rm -rf "$work/crowded"

    # Through a link the file it names is written, and the link stays; an existing file keeps
    # its permissions, and a new one gets the usual ones.
    chmod 600 "$work/picture.png"
    ln -s picture.png "$work/link.png"
    mkdir "$work/other"
    ln -s ../link.png "$work/other/chain.png"
    run --size 9x7 --render "$work/other/chain.png" || fail "a render through links failed: $(cat "$work/stderr")"
    [ -L "$work/link.png" ] && [ -L "$work/other/chain.png" ] || fail "a link was replaced"
    cmp -s "$work/picture.png" "$work/before.png" && fail "the file a link names was not written"
    [ "$(stat -c %a "$work/picture.png")" = 600 ] ||
        fail "the file's mode became $(stat -c %a "$work/picture.png"), not 600"
    [ -z "$(ls -A "$work/other" | grep -v chain.png)" ] || fail "a file was left beside the link"
    (umask 027 && "${launcher[@]}" "$program" --size 8x6 --render "$work/new.png")
    [ "$(stat -c %a "$work/new.png")" = 640 ] ||
        fail "a new file's mode is $(stat -c %a "$work/new.png"), not what the umask gives"
    no_partial_file "$work" "a render through a link"

    # A folder that does not take a file is told before the render, as root and as another user.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        mkdir "$work/closed"
        chmod 755 "$work/closed"
        setpriv --reuid=65534 --regid=65534 --clear-groups "${launcher[@]}" "$program" --size 8x6 \
            --render "$work/closed/view.png" >"$work/stdout" 2>"$work/stderr"
        refused $? "a folder without permission" \
            "vantrel-explore: cannot write \"$work/closed/view.png\": Permission denied"
    fi
}

part_limits() {
    # Where the system lets fewer threads be made than asked for, or none, the picture is the
    # same and nothing hangs or aborts: a limit of address space with the usual stack, one with
    # stacks so large that one or no thread fits, and limits of processes for another user, under
    # which none or a few can be made.
    run --size 24x16 --view "r=3.5:4&style=density" --render "$work/free.png" || fail "a free render failed"
    chmod 777 "$work"
    # The user to run as, the limits and the threads asked for.
    local limits=(
        "|ulimit -v 120000|64"
        "|ulimit -s 1000000; ulimit -v 2000000|8"
        "|ulimit -s 4000000; ulimit -v 3000000|8"
    )
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        limits+=("setpriv --reuid=65534 --regid=65534 --clear-groups|ulimit -u 1|64"
                 "setpriv --reuid=65534 --regid=65534 --clear-groups|ulimit -u 6|64")
    else
        echo "the process limit skipped: it needs another user"
    fi
    local case user limit threads status
    for case in "${limits[@]}"; do
        IFS='|' read -r user limit threads <<<"$case"
        rm -f "$work/limited.png"
        # A sanitizer's build reserves more address space than these limits allow before main:
        # where even --help cannot start under a limit, it says nothing of the renderer.
        # shellcheck disable=SC2086
        if ! timeout 60 $user bash -c "$limit; exec \"\$@\"" limited "${launcher[@]}" "$program" \
            --help >/dev/null 2>&1; then
            echo "skipped, as the program cannot start under it: $limit"
            continue
        fi
        # shellcheck disable=SC2086
        timeout 60 $user bash -c "$limit; exec \"\$@\"" limited "${launcher[@]}" "$program" --size 24x16 \
            --view "r=3.5:4&style=density" --threads "$threads" --render "$work/limited.png" \
            >"$work/stdout" 2>"$work/stderr"
        status=$?
        [ "$status" -eq 0 ] || fail "$limit: exit status $status: $(cat "$work/stderr")"
        [ ! -s "$work/stderr" ] || fail "$limit: said $(cat "$work/stderr")"
        cmp -s "$work/limited.png" "$work/free.png" || fail "$limit: another picture"
    done
}

part_signals() {
    # A signal while the picture is written ends the program as the signal does, without the
    # partial file and with the existing one as it was. The write of this picture takes seconds;
    # the signal goes once the temporary file has grown.
    run --size 8x6 --render "$work/view.png" || fail "the first render failed"
    cp "$work/view.png" "$work/before.png"
    # With job control a program in the background gets SIGINT, as one in the foreground of a
    # terminal does, instead of ignoring it.
    set -m
    local signal number status size
    for signal in INT TERM HUP; do
        "${launcher[@]}" "$program" --size 16384x4096 --view "style=density&s=8&m=300&n=1000" \
            --render "$work/view.png" 2>"$work/stderr" &
        local pid=$!
        size=0
        for _ in $(seq 600); do
            size=$(stat -c %s "$work"/view.png.part* 2>/dev/null | head -n 1)
            [ "${size:-0}" -gt 0 ] && break
            sleep 0.05
        done
        kill -s "$signal" "$pid"
        wait "$pid"
        status=$?
        number=$(kill -l "$signal")
        [ "${size:-0}" -gt 0 ] || fail "SIG$signal: the write never began"
        [ "$status" -eq $((128 + number)) ] ||
            fail "SIG$signal: exit status $status, not $((128 + number)) (the write may have ended first)"
        no_partial_file "$work" "SIG$signal"
        cmp -s "$work/view.png" "$work/before.png" || fail "SIG$signal: the existing file changed"
    done
}

part_disk() {
    # A file system of its own, in a mount namespace of this test's: full while the picture is
    # written, and read-only.
    if ! unshare -m true 2>/dev/null; then
        echo "the file systems skipped: no mount namespace"
        return
    fi
    mkdir "$work/small" "$work/frozen"
    unshare -m bash -c '
        work=$1
        mount -t tmpfs -o size=64k tmpfs "$1/small" && mount -t tmpfs -o ro,size=64k tmpfs "$1/frozen" &&
        shift && "$@" --size 8x6 --render "$work/small/view.png" &&
        cp "$work/small/view.png" "$work/before.png" &&
        { "$@" --size 512x512 --view "r=3.5:4&style=density" --render "$work/small/view.png" \
            2>"$work/full.stderr"; echo $? >"$work/full.status"; } &&
        cmp -s "$work/small/view.png" "$work/before.png" && echo same >"$work/full.same";
        ls -A "$work/small" >"$work/full.left";
        timeout 60 "$@" --size 1280x720 --view "style=density&n=100000000&m=10000000&s=64" \
            --render "$work/frozen/view.png" 2>"$work/frozen.stderr"; echo $? >"$work/frozen.status"
    ' disk "$work" "${launcher[@]}" "$program"
    [ "$(cat "$work/full.status" 2>/dev/null)" = 2 ] || fail "a full disk: exit status $(cat "$work/full.status" 2>/dev/null)"
    [ "$(cat "$work/full.stderr" 2>/dev/null)" = "vantrel-explore: cannot write \"$work/small/view.png\": No space left on device" ] ||
        fail "a full disk said '$(cat "$work/full.stderr" 2>/dev/null)'"
    [ -e "$work/full.same" ] || fail "a full disk: the existing file changed"
    [ "$(cat "$work/full.left" 2>/dev/null)" = view.png ] || fail "a full disk left $(cat "$work/full.left" 2>/dev/null)"
    # The heaviest view would take far longer than the timeout: the refusal comes before it.
    [ "$(cat "$work/frozen.status" 2>/dev/null)" = 2 ] ||
        fail "a read-only file system: exit status $(cat "$work/frozen.status" 2>/dev/null)"
    [ "$(cat "$work/frozen.stderr" 2>/dev/null)" = "vantrel-explore: cannot write \"$work/frozen/view.png\": Read-only file system" ] ||
        fail "a read-only file system said '$(cat "$work/frozen.stderr" 2>/dev/null)'"
}

part_progress() {
    # A render of a few seconds on one thread: on a terminal a line says how far it has come,
    # in place, and is cleared at the end; on a pipe nothing is said.
    if ! command -v python3 >/dev/null; then
        echo "the progress skipped: the pseudo-terminal comes from python3's pty module"
        return
    fi
    local arguments=(--size 320x180 --threads 1 --view "r=3.6:4&style=density&n=100000&m=200000"
                     --render "$work/view.png")
    python3 - "$work/terminal" "${launcher[@]}" "$program" "${arguments[@]}" <<'EOF'
import os, pty, sys
out = open(sys.argv[1], 'wb')
pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
while True:
    try:
        data = os.read(fd, 4096)
    except OSError:
        break
    if not data:
        break
    out.write(data)
_, status = os.waitpid(pid, 0)
out.write(b'status=%d' % os.waitstatus_to_exitcode(status))
EOF
    local terminal
    terminal=$(od -An -c "$work/terminal" | tr -s ' \n' ' ')
    grep -qaE $'\rrendering [0-9]+ % · about [0-9]+ (s|min [0-9]+ s) left' "$work/terminal" ||
        fail "no progress line on a terminal: $terminal"
    # The line is cleared with spaces and the cursor goes back to its start, before the end.
    grep -qaE $'\r +\rstatus=0$' "$work/terminal" || fail "the progress line was not cleared: $terminal"
    [ "$(tr -cd '\n' <"$work/terminal" | wc -c)" -eq 0 ] || fail "the progress took more than one line"
    [ -s "$work/view.png" ] || fail "the render on a terminal wrote no picture"
    rm -f "$work/view.png"
    run "${arguments[@]}" || fail "the render on a pipe failed"
    [ ! -s "$work/stderr" ] || fail "a pipe got the progress: $(od -An -c "$work/stderr" | head -c 200)"
    [ -s "$work/view.png" ] || fail "the render on a pipe wrote no picture"
}

case $part in
input | targets | limits | signals | disk | progress) "part_$part" ;;
*)
    echo "unknown part $part"
    exit 1
    ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "command line, $part: as expected"
