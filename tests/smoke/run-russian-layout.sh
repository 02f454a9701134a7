#!/usr/bin/env bash
# The window's own keys in a Russian keyboard layout, on the real program: Ctrl+A, Ctrl+F,
# Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y pressed as a user with the Russian group active presses
# them (the keys that carry Ф, А, Я and Н). Once with "us,ru", the Russian group active, and
# once with "ru" alone, where no layout of the user's has the Latin letters.
set -euo pipefail

binary=$1
source "$(dirname "$0")/xvfb.sh"

fail() {
    echo "smoke ($layout): $*" >&2
    exit 1
}

still_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended after $1"
}

# Waits up to 5 s for the Scrolly.txt button's file to come, and fails unless it holds $1.
expect_scrolly() {
    for _ in $(seq 50); do
        [ -s "$work/run/scrolly.txt" ] && break
        sleep 0.1
    done
    printf "$1" >"$work/expected"
    cmp -s "$work/expected" "$work/run/scrolly.txt" || {
        od -c "$work/run/scrolly.txt" >&2 || true
        fail "$2"
    }
    rm -f "$work/run/scrolly.txt"
}

# Escape with the table changed brings the question; Escape on it is "Отмена".
expect_question() {
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    local question
    question=$(find_question)
    [ -n "$question" ] || fail "no question after $1: the table was not changed back"
    xdotool windowfocus --sync "$question"
    xdotool key Escape
    wait_question_gone || fail "the question stayed after Escape"
    xdotool windowfocus --sync "$window"
}

for layout in us,ru ru; do
    rm -rf "$work/run"
    mkdir "$work/run"
    printf 'abc' >"$work/run/text.txt"
    (cd "$work/run" && exec "$binary" text.txt) &
    app_pid=$!
    window=$(find_main_window)
    # Set while the program is connected: the server forgets it once its last client goes.
    # xdotool presses a Cyrillic letter in the group that has it, which makes that group the
    # active one for the key, as the user's layout switch does. Every key pressed is one the
    # layout has ("ч" where a Latin letter would do): xdotool types any other by binding it to
    # a spare keycode for the press and unbinding it at once, and a program that reads the
    # keymap only after that, as a loaded machine makes it, gets no letter.
    setxkbmap -layout "$layout"
    xdotool windowfocus --sync "$window"

    # Ctrl+A in the source pane, then Backspace: the pane is empty. The output keeps "abc",
    # since editing the source pane does not refresh it; the Scrolly.txt button writes both.
    xdotool key Tab ctrl+End ctrl+Cyrillic_ef BackSpace Tab Tab space
    expect_scrolly 'abc\r\n\r\n' "Ctrl+A did not select the source pane's text"

    # Ctrl+F opens the find bar on the source pane, searched last, and its field takes the
    # letters; Escape closes it and gives the pane the focus back, where "ч" (0xF7) goes.
    # Without the bar, the letters go nowhere and Escape ends the program: no scrolly.txt comes.
    xdotool key ctrl+Cyrillic_a Cyrillic_ya Cyrillic_ya Escape Cyrillic_che Tab Tab space
    expect_scrolly 'abc\r\n\367\r\n' "Ctrl+F and Escape: the find bar did not take the keys"

    # From the button, Tab reaches the slider, the substitution field, cell 0 and cell 1; a
    # letter there changes the table. Shift+Tab goes back to the button, which is no text
    # field, so that the keys undo and redo.
    xdotool key Tab Tab Tab Tab Cyrillic_che shift+Tab shift+Tab shift+Tab shift+Tab
    xdotool key ctrl+Cyrillic_ya ctrl+shift+Cyrillic_YA
    expect_question "Ctrl+Z and Ctrl+Shift+Z"
    still_running "Ctrl+Z and Ctrl+Shift+Z"
    xdotool key ctrl+Cyrillic_ya ctrl+Cyrillic_en
    expect_question "Ctrl+Z and Ctrl+Y"
    still_running "Ctrl+Z and Ctrl+Y"
    # Undone once more, the table is as it was at start: Escape ends without a question.
    xdotool key ctrl+Cyrillic_ya Escape
    wait_for_exit "$app_pid" || fail "Ctrl+Z did not undo: the program did not end"
    [ "$exit_status" -eq 0 ] || fail "exit code $exit_status"
    echo "smoke ($layout): Ctrl+A, Ctrl+F, Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y work"
done
