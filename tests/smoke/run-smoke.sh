#!/usr/bin/env bash
# Starts the real program in a real X server, waits for its window, presses Escape and
# checks that the program ends by itself with exit code 0.
set -euo pipefail

binary=$1
work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" "${app_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# -displayfd lets the server choose a free display number and tell it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM

# An empty working folder: no scrolly.txt is loaded.
(cd "$work" && exec "$binary") &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillvane 1\.3\.2f$' | head -n 1)
if [ -z "$window" ]; then
    echo "smoke: the window did not appear" >&2
    exit 1
fi
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
grep -q 'Geometry: 1000x555' <<<"$geometry" || { echo "smoke: wrong window size" >&2; exit 1; }

xdotool windowfocus --sync "$window"
xdotool key Escape

status=0
for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        wait "$app_pid" || status=$?
        echo "smoke: the program ended with exit code $status"
        exit "$status"
    fi
    sleep 0.1
done
echo "smoke: the program did not end after Escape" >&2
exit 1
