#!/usr/bin/env bash
# End to end: the real program with its About box open (Help > About through
# the menu's mnemonics), then a WM_DELETE_WINDOW request to the main window,
# what its close box sends. The program must end by itself with exit code 0
# and leave no window. Needs a display with a window manager (scripts/with-display).
# Usage: close_during_about_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: close_during_about_test.sh PROGRAM}

fail() { echo "close_during_about_test: $*" >&2; exit 1; }

"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
has() { [[ $(count "$1") -eq 1 ]]; }
gone() { ! kill -0 "$pid" 2>/dev/null; }

wait_for has "QuArN Simulator" || fail "the main window did not appear"
main=$(find_windows --name '^QuArN Simulator$')
framed() { xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
wait_for framed || fail "the window manager did not frame the main window"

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
wait_for gone || fail "the program did not end after the close request (About box still open: $(count "About Minimal"))"
trap - EXIT
set +e
wait "$pid"
rc=$?
set -e
[[ $rc -eq 0 ]] || fail "exit code $rc, expected 0"
[[ $(count "QuArN Simulator") -eq 0 && $(count "About Minimal") -eq 0 ]] || fail "windows are left"
echo "close_during_about_test: the program ended with exit code 0 and no window left"
