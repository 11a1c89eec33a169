#!/usr/bin/env bash
# The built program under a real X server, driven with the mouse and the
# keyboard as a user drives it (xvfb-run and xdotool).
#
#   split-combine  types the paths, presses Split, checks the chunk files;
#                  ticks the combine mode, types its paths, presses Combine,
#                  checks the combined file.
#   quit-during-job  starts a long split of an input that needs a temporary
#                  UTF-8 copy, quits with Ctrl+Q while it runs, and checks
#                  that the program ends, every chunk on disk is whole and no
#                  temporary copy is left.
#   display-lost-during-job  the same long split, but the X server goes
#                  away while it runs: the program ends without a crash,
#                  having stopped the job the same way.
#   file-size-limit  runs the program under a file-size limit (ulimit -f)
#                  smaller than one chunk: the write fails like any write
#                  error, the program goes on running, the job ends with the
#                  failure in its log and "Completed with errors" on its
#                  status line, and no cut-off chunk is left behind. The
#                  window's texts are read over the accessibility bus
#                  (AT-SPI), as a screen reader reads them.
#   overwrite-question  splits an input with a long name twice into the
#                  same folder: the second split asks about the existing
#                  chunk. The question is read over the accessibility bus
#                  as a screen reader announces a dialog, from its shown
#                  labels: they hold the whole message, the long path
#                  once, and no other part of the dialog names the path.
#                  Escape answers Cancel and the chunk stays as it was.
#
# Usage: window_e2e.sh PATH-TO-PARCELOR split-combine|quit-during-job|display-lost-during-job|file-size-limit|overwrite-question
set -euo pipefail

PARCELOR=$(realpath "$1")
CASE=$2

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "window_e2e: $tool is missing (bash scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

# The texts of the window are read with Debian's own Python: its AT-SPI
# bindings are not seen by another python3 that may come first on the PATH.
ATSPI_PYTHON=/usr/bin/python3
bus=()
if [ "$CASE" = file-size-limit ] || [ "$CASE" = overwrite-question ]; then
    if ! command -v dbus-run-session >/dev/null ||
        ! "$ATSPI_PYTHON" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        echo "window_e2e: dbus-run-session or the AT-SPI bindings are missing (bash scripts/install-deps.sh installs them)" >&2
        exit 1
    fi
    # A session bus of our own, which starts the accessibility bus.
    bus=(dbus-run-session --)
fi

# Re-run inside a private X server of our own. The verdict travels in a
# file, since a case may take the server down and xvfb-run's own status
# then says nothing about the case.
if [ -z "${PARCELOR_E2E_DISPLAY:-}" ]; then
    verdict=$(mktemp)
    env PARCELOR_E2E_DISPLAY=1 PARCELOR_E2E_VERDICT="$verdict" \
        xvfb-run -a -s "-screen 0 1600x900x24 -nolisten tcp" "${bus[@]}" bash "$0" "$@" || true
    passed=$(cat "$verdict")
    rm -f "$verdict"
    [ "$passed" = passed ] && exit 0
    exit 1
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/parcelor-e2e.XXXXXX")
PID=
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "window_e2e ($CASE): $*" >&2
    exit 1
}

# The program gets a temporary folder of its own, so a copy left behind shows.
mkdir -p "$WORK/tmp" "$WORK/in" "$WORK/out dir"
export TMPDIR="$WORK/tmp"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

# ---- the window and its controls ----

start_program() { # [file-size limit in KiB]
    if [ -n "${1:-}" ]; then
        (ulimit -f "$1" && exec "$PARCELOR") >"$WORK/program.log" 2>&1 &
    else
        "$PARCELOR" >"$WORK/program.log" 2>&1 &
    fi
    PID=$!
    WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Parcelor$' | head -n 1) ||
        fail "the main window did not appear"
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    # The content area is 700 high below the menu bar.
    MENU=$((HEIGHT - 700))
    [ "$MENU" -ge 0 ] || fail "unexpected window height $HEIGHT"
}

# Clicks the middle of a control given by its place in the content area.
click() { # left top width height
    xdotool mousemove --sync --window "$WID" $(($1 + $3 / 2)) $((MENU + $2 + $4 / 2)) click 1
    sleep 0.2
}

# Replaces a text field's text by typing, as a user does.
type_into() { # left top width height text
    click "$1" "$2" "$3" "$4"
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 2 -- "$5"
    sleep 0.2
}

INPUT_FIELD=(170 18 560 26)
OUTPUT_FIELD=(170 58 560 26)
SIZE_FIELD=(220 258 80 26)
SPLIT_BUTTON=(652 652 176 32)
COMBINE_CHECK=(40 450 260 22)
COMBINE_FOLDER_FIELD=(220 478 430 26)
COMBINE_OUTPUT_FIELD=(250 518 400 26)
STATUS_LINE=(20 640 300 22)
LOG_AREA=(952 20 488 664)

# Prints the text a control shows, read over the accessibility bus: a
# label's text or a text area's whole text. The control is the one of the
# given AT-SPI role at its place in the content area. Fails while the
# program is not on the bus (yet) or does not answer within 10 s.
control_text() { # role left top width height
    timeout 10 "$ATSPI_PYTHON" - "$PID" "$1" "$2" $((MENU + $3)) <<'EOF'
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, role, left, top = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
SCREEN = Atspi.CoordType.SCREEN


def find(node, window):
    try:
        at = Atspi.Component.get_extents(node, SCREEN)
        if node.get_role_name() == role and (at.x - window.x, at.y - window.y) == (left, top):
            return node
    except Exception:
        pass  # a node without a place on the screen
    for i in range(node.get_child_count()):
        hit = find(node.get_child_at_index(i), window)
        if hit:
            return hit
    return None


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_process_id() != pid:
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        control = find(window, Atspi.Component.get_extents(window, SCREEN))
        if control:
            if role == "label":
                print(control.get_name())
            else:
                print(Atspi.Text.get_text(control, 0, Atspi.Text.get_character_count(control)))
            sys.exit(0)
sys.exit(1)
EOF
}

# Prints what a screen reader reads out when the program's dialog appears:
# the names of the dialog's shown labels that label nothing else, one a
# line. Every other object of the dialog (shown or not) whose name,
# description or text holds the given text is written to the given file,
# one a line. Fails while no dialog of the program is shown on the bus.
dialog_reading() { # text-to-look-for file-for-others
    timeout 10 "$ATSPI_PYTHON" - "$PID" "$1" "$2" <<'EOF'
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

pid, wanted, others_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def labels_another(node):
    return any(r.get_relation_type() == Atspi.RelationType.LABEL_FOR for r in node.get_relation_set())


def texts(node):
    found = [node.get_name() or "", node.get_description() or ""]
    if node.get_text_iface() is not None:
        found.append(Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node)))
    return found


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is None or app.get_process_id() != pid:
        continue
    for j in range(app.get_child_count()):
        window = app.get_child_at_index(j)
        if window.get_role_name() not in ("alert", "dialog") or not showing(window):
            continue
        read, others = [], []
        for node in walk(window):
            if node.get_role_name() == "label" and showing(node) and not labels_another(node):
                read.append(node.get_name())
            elif any(wanted in text for text in texts(node)):
                state = "shown" if showing(node) else "not shown"
                others.append(f"{node.get_role_name()} ({state}) named {node.get_name()!r}")
        with open(others_file, "w") as out:
            out.writelines(line + "\n" for line in others)
        print("\n".join(read))
        sys.exit(0)
sys.exit(1)
EOF
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.2
    done
}

repeat_line() { awk -v line="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) print line }'; }

chunks_equal_input() {
    compgen -G "$WORK/out dir/book - *.txt" >/dev/null && cat "$WORK/out dir/book - "*.txt | cmp -s - "$WORK/in/book.txt"
}

combined_equals_input() { [ -f "$WORK/joined.txt" ] && cmp -s "$WORK/joined.txt" "$WORK/in/book.txt"; }

case "$CASE" in
split-combine)
    # One sentence a line: every chunk ends at a line end, so the combined
    # lines give back the input byte for byte.
    for i in $(seq 1 600); do echo "Sentence number $i of the book, long enough to fill a line."; done >"$WORK/in/book.txt"
    start_program

    type_into "${INPUT_FIELD[@]}" "$WORK/in/book.txt"
    type_into "${OUTPUT_FIELD[@]}" "$WORK/out dir"
    click "${SPLIT_BUTTON[@]}"
    wait_for 30 chunks_equal_input || fail "the chunk files do not give back the input: $(ls "$WORK/out dir")"
    count=$(ls "$WORK/out dir" | wc -l)
    [ "$count" -ge 4 ] || fail "expected several 7 KB chunks, found $count"
    [ -f "$WORK/out dir/book - 001.txt" ] || fail "the first chunk is not named from the input file"
    for f in "$WORK/out dir/"*.txt; do
        [ "$(stat -c %s "$f")" -le 7168 ] || fail "$(basename "$f") is larger than 7 KB"
    done

    click "${COMBINE_CHECK[@]}"
    type_into "${COMBINE_FOLDER_FIELD[@]}" "$WORK/out dir"
    type_into "${COMBINE_OUTPUT_FIELD[@]}" "$WORK/joined.txt"
    click "${SPLIT_BUTTON[@]}"
    wait_for 30 combined_equals_input || fail "the combined file does not give back the input"

    xdotool key --clearmodifiers ctrl+q
    wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || fail "the program did not end after Ctrl+Q"
    wait "$PID" || fail "the program ended with status $?"
    PID=
    ;;

quit-during-job | display-lost-during-job)
    # Curly quotes make the job write a temporary UTF-8 copy first.
    line='“A line with curly quotes,” she said, and that was the end of it.'
    plain='"A line with curly quotes," she said, and that was the end of it.'
    NLINES=1000000
    repeat_line "$line" "$NLINES" >"$WORK/in/book.txt"
    start_program

    type_into "${INPUT_FIELD[@]}" "$WORK/in/book.txt"
    type_into "${OUTPUT_FIELD[@]}" "$WORK/out dir"
    type_into "${SIZE_FIELD[@]}" "1"
    click "${SPLIT_BUTTON[@]}"
    wait_for 30 compgen -G "$WORK/out dir/book - 002.txt" >/dev/null || fail "the split did not start"
    compgen -G "$WORK/tmp/parcelor_utf8_*" >/dev/null || fail "no temporary copy was made; the case proves nothing"

    if [ "$CASE" = quit-during-job ]; then
        xdotool key --clearmodifiers ctrl+q
        wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || fail "the program did not end within 10 s of Ctrl+Q"
        wait "$PID" || fail "the program ended with status $?"
    else
        # The display driver ends the program with status 1 when its
        # display is gone; a crash would end it by a signal (status > 128).
        xserver=$(pgrep -f "^Xvfb $DISPLAY( |$)" | head -n 1) || fail "cannot find the X server of $DISPLAY"
        kill "$xserver"
        wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || fail "the program did not end within 10 s of losing its display"
        status=0
        wait "$PID" || status=$?
        [ "$status" -eq 1 ] || fail "the program ended with status $status after losing its display"
    fi
    PID=

    ! compgen -G "$WORK/tmp/parcelor_utf8_*" >/dev/null || fail "the temporary copy was left behind"
    # 1 KB chunks of whole lines, normalised: every chunk on disk is whole,
    # and the split stopped before the end of the input.
    per_chunk=$((1024 / (${#plain} + 1)))
    all_chunks=$(((NLINES + per_chunk - 1) / per_chunk))
    written=$(find "$WORK/out dir" -name 'book - *.txt' | wc -l)
    [ "$written" -lt "$all_chunks" ] || fail "the split was not stopped ($written of $all_chunks chunks)"
    echo "window_e2e: stopped after $written of $all_chunks chunks"
    sizes=$(find "$WORK/out dir" -name 'book - *.txt' -printf '%s\n' | sort -u)
    [ "$sizes" = $((per_chunk * (${#plain} + 1))) ] || fail "chunks of other sizes than a whole chunk: $sizes"
    find "$WORK/out dir" -name 'book - *.txt' -print0 | sort -z | xargs -0 cat |
        cmp -s - <(repeat_line "$plain" $((written * per_chunk))) || fail "the chunks do not hold the input's lines"
    ;;

file-size-limit)
    # Plain UTF-8, so the only file written is the first 1000 KB chunk,
    # which the 500 KiB limit cuts off.
    repeat_line "A plain line of the book, with nothing to convert in it at all." 50000 >"$WORK/in/book.txt"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_program 500

    type_into "${INPUT_FIELD[@]}" "$WORK/in/book.txt"
    type_into "${OUTPUT_FIELD[@]}" "$WORK/out dir"
    type_into "${SIZE_FIELD[@]}" "1000"
    click "${SPLIT_BUTTON[@]}"
    # The job ends at the failed write; the window's last line of a job
    # says it has. The wait also ends when the program does, to say so.
    job_ended() {
        ! kill -0 "$PID" 2>/dev/null || grep -q '^Job finished at ' <<<"$(control_text text "${LOG_AREA[@]}")"
    }
    wait_for 30 job_ended ||
        fail "the job did not end within 30 s; the log reads: $(control_text text "${LOG_AREA[@]}" || echo "(not readable)")"
    kill -0 "$PID" 2>/dev/null || {
        status=0
        wait "$PID" || status=$?
        PID=
        fail "the program ended (status $status) when a write went past the file-size limit"
    }
    log=$(control_text text "${LOG_AREA[@]}") || fail "the log cannot be read"
    grep -q 'File too large' <<<"$log" || fail "no line of the log names the failed write: $log"
    status=$(control_text label "${STATUS_LINE[@]}") || fail "the status line cannot be read"
    [ "$status" = "Completed with errors" ] || fail "the status line reads \"$status\""
    ! compgen -G "$WORK/out dir/*" >/dev/null || fail "a chunk was left behind: $(ls -l "$WORK/out dir")"
    ! compgen -G "$WORK/tmp/parcelor_utf8_*" >/dev/null || fail "a temporary copy was left behind"

    xdotool key --clearmodifiers ctrl+q
    wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || fail "the program did not end after Ctrl+Q"
    wait "$PID" || fail "the program ended with status $?"
    PID=
    ;;

overwrite-question)
    # A 150-character name with no space in it: the path of its chunk is
    # far wider than the question, which wraps it inside the name.
    base=$(printf 'A_very_long_ENGLISH_title_%.0s' {1..6})
    base=${base:0:150}
    repeat_line "A short line of the book." 40 >"$WORK/in/$base.txt"
    chunk="$WORK/out dir/$base - 001.txt"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_program

    type_into "${INPUT_FIELD[@]}" "$WORK/in/$base.txt"
    type_into "${OUTPUT_FIELD[@]}" "$WORK/out dir"
    click "${SPLIT_BUTTON[@]}"
    wait_for 30 cmp -s "$chunk" "$WORK/in/$base.txt" || fail "the first split did not write $chunk: $(ls "$WORK/out dir")"
    status_reads() { [ "$(control_text label "${STATUS_LINE[@]}" 2>/dev/null)" = "$1" ]; }
    wait_for 30 status_reads Completed ||
        fail "the first split did not complete; the status line reads \"$(control_text label "${STATUS_LINE[@]}" || true)\""

    # The pointer leaves the button first: a click waits for it to move.
    xdotool mousemove --sync --window "$WID" 0 0
    click "${SPLIT_BUTTON[@]}"
    wait_for 20 dialog_reading "$chunk" "$WORK/others" >/dev/null || fail "no question about the existing chunk appeared"
    reading=$(dialog_reading "$chunk" "$WORK/others") || fail "the question cannot be read"
    expected="File exists:"$'\n'"$chunk"$'\n'"Choose an action."
    [ "$reading" = "$expected" ] || fail "a screen reader reads the question as \"$reading\""
    [ ! -s "$WORK/others" ] || fail "other parts of the question name the path too: $(cat "$WORK/others")"

    xdotool key --clearmodifiers Escape
    wait_for 10 status_reads Cancelled ||
        fail "Escape did not cancel; the status line reads \"$(control_text label "${STATUS_LINE[@]}" || true)\""
    cmp -s "$chunk" "$WORK/in/$base.txt" || fail "the chunk changed although the question was cancelled"

    # With no window manager the keyboard focus does not go back to the
    # window when the question closes: a click gives it back.
    click "${INPUT_FIELD[@]}"
    xdotool key --clearmodifiers ctrl+q
    wait_for 10 bash -c "! kill -0 $PID 2>/dev/null" || fail "the program did not end after Ctrl+Q"
    wait "$PID" || fail "the program ended with status $?"
    PID=
    ;;

*)
    fail "unknown case"
    ;;
esac
echo "window_e2e ($CASE): passed"
echo passed >"$PARCELOR_E2E_VERDICT"
