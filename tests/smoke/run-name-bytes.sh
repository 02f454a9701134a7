#!/usr/bin/env bash
# Starts the real program with a file whose name is not UTF-8 ("Текст.txt" in Windows-1251)
# after one of Qt's own options, presses Scrolly.txt and checks that scrolly.txt holds the
# file's text twice: the name reached the file as its bytes.
set -euo pipefail

binary=$1
source "$(dirname "$0")/xvfb.sh"

mkdir "$work/run"
name=$'\xd2\xe5\xea\xf1\xf2.txt'
printf 'named in Windows-1251' >"$work/run/$name"
(cd "$work/run" && exec "$binary" -style Fusion "$name") &
app_pid=$!

window=$(find_main_window)
press_scrolly_button "$window"

printf 'named in Windows-1251\r\nnamed in Windows-1251\r\n' >"$work/expected"
for _ in $(seq 100); do
    [ -s "$work/run/scrolly.txt" ] && break
    sleep 0.1
done
if ! cmp -s "$work/expected" "$work/run/scrolly.txt"; then
    echo "smoke: scrolly.txt does not hold the file's text twice:" >&2
    od -c "$work/run/scrolly.txt" >&2 || true
    exit 1
fi

xdotool windowfocus --sync "$window"
xdotool key Escape
wait_for_exit "$app_pid"
echo "smoke: the program ended with exit code $exit_status"
exit "$exit_status"
