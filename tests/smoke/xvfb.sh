# Sourced by the smoke tests: makes a folder of their own ($work), starts an X server of its own
# in the background and exports its DISPLAY. On exit the server, the program (app_pid, once the
# caller starts it) and the folder go.

work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# -displayfd lets the server choose a free display number and tell it once it takes clients;
# reading it from a pipe waits for that, however long a loaded machine makes it, and ends
# with nothing when the server ends first. A test may set xvfb_screen (WIDTHxHEIGHTxDEPTH)
# before sourcing this.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024x24}" -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb_pid=$!
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
    echo "smoke: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset QT_QPA_PLATFORM

# Ends the test with the message.
fail() {
    echo "smoke: $*" >&2
    exit 1
}

# Fails unless the program (app_pid) still runs; the argument says how it ended.
still_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended ${1:-}"
}

# Prints the id of the program's main window once it is shown, or fails after 20 s.
find_main_window() {
    local window
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillvane 1\.3\.2f$' | head -n 1)
    if [ -z "$window" ]; then
        echo "smoke: the window did not appear" >&2
        return 1
    fi
    echo "$window"
}

# Waits up to 10 s for the process, a child of this shell, to end and sets exit_status to its
# exit code; fails if it goes on.
wait_for_exit() {
    local pid=$1
    exit_status=0
    for _ in $(seq 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" || exit_status=$?
            return 0
        fi
        sleep 0.1
    done
    echo "smoke: the program did not end" >&2
    return 1
}

# Presses the Scrolly.txt button from the keyboard: the first Tab reaches the source pane, the
# next the output pane, the third the button.
press_scrolly_button() {
    xdotool windowfocus --sync "$1"
    xdotool key Tab Tab Tab space
}

# Prints the id of the question before quitting (a window named "Quillvane") once it is shown;
# nothing when it does not come within 10 s.
find_question() {
    timeout 10 xdotool search --sync --onlyvisible --name '^Quillvane$' | head -n 1 || true
}

# Waits up to 5 s for the question to go; fails if it stays.
wait_question_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Quillvane$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
