#!/usr/bin/env bash
# End to end: the real program with its About box open (Help > About through
# the menu's mnemonics), then a WM_DELETE_WINDOW request to the main window,
# what its close box sends. The program must end by itself with exit code 0
# and leave no window. Needs a display with a window manager (scripts/with-display).
# Usage: close_during_about_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: close_during_about_test.sh PROGRAM}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start "$program" >/dev/null 2>&1
main=$(wait_framed "QuArN Simulator" "the main window") || exit 1

xdotool windowactivate --sync "$main" 2>/dev/null || true
shown() { find_windows --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
before=$(shown)
xdotool key --clearmodifiers alt+h
# The menu opens, a window of its own, before its item can be picked.
menu_open() { [[ $(shown) -gt $before ]]; }
wait_for menu_open || fail "the Help menu did not open"
xdotool key a
wait_for has "About Minimal" || fail "the About box did not open"

wmctrl -i -c "$main" || fail "wmctrl could not send the close request"
ended || fail "the program did not end after the close request (About box still open: $(count "About Minimal"))"
[[ $rc -eq 0 ]] || fail "exit code $rc, expected 0"
[[ $(count "QuArN Simulator") -eq 0 && $(count "About Minimal") -eq 0 ]] || fail "windows are left"
echo "close_during_about_test: the program ended with exit code 0 and no window left"
