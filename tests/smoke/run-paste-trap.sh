#!/usr/bin/env bash
# The paste that trapped the program in its message boxes, through the real clipboard: with
# 1 MiB of lines of 63 "A" loaded, 1000 characters pasted into cell 65 make the output too
# long. One "Ошибка" comes; once it is closed, focus changes say nothing more; Ctrl+Z takes the
# paste back. A paste of 50 MiB into the cell, under a 4 GB address-space limit, is refused with
# one message and the program goes on. Escape then brings up the question before quitting,
# and "Нет" ends the program with exit code 0.
set -euo pipefail

binary=$1
source "$(dirname "$0")/xvfb.sh"

# Serves the file's text as the clipboard until the next one takes its place.
clip_pid=
offer_clipboard() {
    [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true
    xclip -quiet -selection clipboard -in "$1" >/dev/null 2>&1 &
    clip_pid=$!
    # The clipboard is the program's own once xclip can read its text back.
    for _ in $(seq 100); do
        [ "$(xclip -selection clipboard -out 2>/dev/null | head -c 1)" = "$(head -c 1 "$1")" ] &&
            return 0
        sleep 0.1
    done
    fail "xclip did not take the clipboard"
}
trap 'kill "${clip_pid:-}" 2>/dev/null || true; kill "${xvfb_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Prints the ids of the shown "Ошибка" boxes, once at least one is there; none within 20 s
# prints nothing.
error_boxes() {
    timeout 20 xdotool search --sync --onlyvisible --name '^Ошибка$' 2>/dev/null || true
}

# Closes the one box shown, with Return.
close_box() {
    local boxes
    boxes=$(error_boxes)
    [ -n "$boxes" ] || fail "no message came"
    [ "$(wc -l <<<"$boxes")" -eq 1 ] || fail "$(wc -l <<<"$boxes") boxes came instead of one"
    xdotool windowfocus --sync "$boxes"
    xdotool key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Ошибка$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the message did not close"
}

python3 -c "import sys; sys.stdout.write(('A' * 63 + '\r\n') * 16132)" >"$work/scrolly.txt"
python3 -c "import sys; sys.stdout.write('x' * 1000)" >"$work/paste-1000"
python3 -c "import sys; sys.stdout.write('y' * (50 << 20))" >"$work/paste-50MiB"

# AddressSanitizer reserves terabytes of address space; the limit is for the plain build. (The
# libraries are read whole first: "ldd | grep -q" under pipefail fails whenever grep stops ldd
# early, which then ran the sanitized build under the limit.)
limit=4000000
case "$(ldd "$binary")" in
*libasan*) limit=unlimited ;;
esac
(cd "$work" && ulimit -v "$limit" && exec "$binary") &
app_pid=$!

window=$(find_main_window)
xdotool windowfocus --sync "$window"
# The source pane, the output pane, the button, the slider, the substitution field, then cells
# 0 to 66: "b" into cell 66 is a change the question asks about; Shift+Tab selects cell 65.
xdotool key --delay 5 $(printf 'Tab %.0s' $(seq 72))
xdotool type b
offer_clipboard "$work/paste-1000"
xdotool windowfocus --sync "$window"
xdotool key shift+Tab ctrl+v
close_box
still_running "(the table was lost)"
echo "smoke: a paste that makes the output too long gave one message"

# The focus leaves the cell and comes back: each change refreshes again, and says nothing.
xdotool windowfocus --sync "$window"
xdotool key Tab shift+Tab ctrl+z
echo "smoke: Ctrl+Z in the cell"

offer_clipboard "$work/paste-50MiB"
xdotool windowfocus --sync "$window"
xdotool key ctrl+v
close_box
still_running "(the table was lost)"
echo "smoke: a paste of 50 MiB was refused with one message"

xdotool windowfocus --sync "$window"
xdotool key Escape
question=$(find_question)
[ -n "$question" ] || fail "no question after Escape"
# Everything before the Escape has been handled: no box may stand beside the question.
! xdotool search --onlyvisible --name '^Ошибка$' >/dev/null 2>&1 || fail "a message came again"
xdotool windowfocus --sync "$question"
# The default button "Да" has the focus; Tab moves it on to "Нет".
xdotool key Tab space
wait_for_exit "$app_pid"
echo "smoke: Нет ended the program with exit code $exit_status"
exit "$exit_status"
