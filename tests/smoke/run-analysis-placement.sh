#!/usr/bin/env bash
# Starts the real program on a screen of 1600 x 1000, opens "Окно анализа" from the menu and
# checks that the tool window lies on the screen clear of the main window (it used to open
# over the right part of the output pane and the find bar).
set -euo pipefail

binary=$1
xvfb_screen=1600x1000x24
source "$(dirname "$0")/xvfb.sh"

fail() {
    echo "smoke: $*" >&2
    exit 1
}

# Prints "left top right bottom" (right and bottom past the last pixel) of a window.
window_edges() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF }
        /Height:/ { h = $NF }
        END { print x, y, x + w, y + h }'
}

(cd "$work" && exec "$binary") &
app_pid=$!

window=$(find_main_window)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window"
# A click opens the first menu, "Файло"; Left goes round to the last, "Анализ", and Up to its
# last item, "Окно анализа". The keys wait for nothing: the program takes its events in turn,
# and keys that come while a menu is open go to the menu.
xdotool mousemove --sync $((X + 20)) $((Y + 10)) click 1
xdotool key Left Up Return
tool=$(timeout 10 xdotool search --sync --onlyvisible --name '^Анализ$' | head -n 1 || true)
[ -n "$tool" ] || fail "the tool window did not appear"

read -r ml mt mr mb < <(window_edges "$window")
read -r tl tt tr tb < <(window_edges "$tool")
echo "smoke: main window $ml,$mt-$mr,$mb; tool window $tl,$tt-$tr,$tb"
((tl >= 0 && tt >= 0 && tr <= 1600 && tb <= 1000)) || fail "the tool window runs off the screen"
if ((tl < mr && ml < tr && tt < mb && mt < tb)); then
    fail "the tool window covers the main window"
fi
echo "smoke: the tool window opened clear of the main window"

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_exit "$app_pid"
echo "smoke: the program ended with exit code $exit_status"
exit "$exit_status"
