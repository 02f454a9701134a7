#!/usr/bin/env bash
# Starts the real program, types into cell 1 and presses Escape: the question "Сохранить
# набор?" must come up while the program goes on. Escape on the question goes back to the
# window; at the next Escape, "Нет" ends the program with exit code 0.
set -euo pipefail

binary=$1
source "$(dirname "$0")/xvfb.sh"

# An empty working folder: no scrolly.txt is loaded.
(cd "$work" && exec "$binary") &
app_pid=$!

window=$(find_main_window)
xdotool windowfocus --sync "$window"
# Tab reaches the source pane, the output pane, the button, the slider, the substitution field,
# cell 0 and then cell 1.
xdotool key Tab Tab Tab Tab Tab Tab Tab x

xdotool key Escape
question=$(find_question)
[ -n "$question" ] || fail "no question after Escape with the table changed"
still_running "without a word"
echo "smoke: the question came up"

# Escape on the question is "Отмена": the question goes, the program stays.
xdotool windowfocus --sync "$question"
xdotool key Escape
wait_question_gone || fail "the question stayed"
still_running "without a word"
echo "smoke: Отмена went back to the window"

xdotool windowfocus --sync "$window"
xdotool key Escape
question=$(find_question)
[ -n "$question" ] || fail "no question at the second Escape"
xdotool windowfocus --sync "$question"
# The default button "Да" has the focus; Tab moves it on to "Нет".
xdotool key Tab space
wait_for_exit "$app_pid"
echo "smoke: Нет ended the program with exit code $exit_status"
exit "$exit_status"
