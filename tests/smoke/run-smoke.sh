#!/usr/bin/env bash
# Starts the real program in a real X server, waits for its window, presses Escape and
# checks that the program ends by itself with exit code 0: with the table as it was at start,
# no question comes first.
set -euo pipefail

binary=$1
source "$(dirname "$0")/xvfb.sh"

# An empty working folder: no scrolly.txt is loaded.
(cd "$work" && exec "$binary") &
app_pid=$!

window=$(find_main_window)
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
grep -q 'Geometry: 1000x555' <<<"$geometry" || { echo "smoke: wrong window size" >&2; exit 1; }

xdotool windowfocus --sync "$window"
xdotool key Escape

wait_for_exit "$app_pid"
echo "smoke: the program ended with exit code $exit_status"
exit "$exit_status"
