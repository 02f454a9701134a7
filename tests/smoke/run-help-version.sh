#!/usr/bin/env bash
# Runs the real program with --help and --version and no display at all: each prints its text
# and exits 0 without opening a window (with no display, opening one would fail), and into a
# full device each exits 1 with one line. Another first argument is still a file to load: with
# no display, the program then fails to start the window.
set -euo pipefail

binary=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "help-version: $*" >&2
    exit 1
}

cd "$work"
timeout 10 "$binary" --help >help.out 2>help.err || fail "--help exited with $?: $(cat help.err)"
head -n 1 help.out | grep -qx 'Использование: quillvane \[ФАЙЛ\]' ||
    fail "--help printed: $(head -n 3 help.out)"
[ ! -s help.err ] || fail "--help wrote to standard error: $(cat help.err)"
# Every line fits 80 columns (characters, not bytes).
wide=$(LC_ALL=C.UTF-8 awk 'length($0) > 80' help.out)
[ -z "$wide" ] || fail "lines wider than 80 columns: $wide"

timeout 10 "$binary" --version >version.out 2>&1 || fail "--version exited with $?"
grep -qx 'quillvane [0-9][0-9.]*' version.out || fail "--version printed: $(cat version.out)"

for option in --help --version; do
    status=0
    timeout 10 "$binary" "$option" >/dev/full 2>full.err || status=$?
    [ "$status" = 1 ] || fail "$option into /dev/full exited with $status"
    [ "$(wc -l <full.err)" = 1 ] && grep -q 'No space left on device' full.err ||
        fail "$option into /dev/full said: $(cat full.err)"
done

# Another first argument names a file: the program goes for the window, which it cannot open
# here.
status=0
timeout 10 "$binary" ./--help >other.out 2>&1 || status=$?
[ "$status" != 0 ] || fail "a file name as the first argument did not try to open the window"
echo "help-version: ok"
