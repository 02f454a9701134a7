#!/usr/bin/env bash
# Starts the real program under a file-size limit (`ulimit -f`) with a text larger than the
# limit, and presses Scrolly.txt: the write must fail with a message while the program goes on,
# leaving no temporary file, and Escape then ends it with exit code 0.
set -euo pipefail

binary=$1
source "$(dirname "$0")/xvfb.sh"

mkdir "$work/run"
head -c 65536 /dev/zero | tr '\0' 'a' >"$work/run/text.txt"
# 16 KiB; the text makes a scrolly.txt of 128 KiB.
(cd "$work/run" && ulimit -f 16 && exec "$binary" text.txt) &
app_pid=$!

window=$(find_main_window)
press_scrolly_button "$window"

message=$(timeout 10 xdotool search --sync --onlyvisible --name '^Ошибка$' | head -n 1 || true)
if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid" || echo "smoke: the program ended with status $? on the write" >&2
    app_pid=
    exit 1
fi
[ -n "$message" ] || { echo "smoke: no message about the failed write" >&2; exit 1; }
leftover=$(ls -A "$work/run" | grep -v '^text\.txt$' || true)
[ -z "$leftover" ] || { echo "smoke: left behind: $leftover" >&2; exit 1; }

xdotool windowfocus --sync "$message"
xdotool key Return
xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_exit "$app_pid"
echo "smoke: the program ended with exit code $exit_status"
exit "$exit_status"
