#!/usr/bin/env bash
# End to end: the real program, two Training Data dialogs opened with the tool,
# then a WM_DELETE_WINDOW request to the main window (what its close box sends).
# The program must end by itself with exit code 0, taking every window with it.
# Needs a display with a window manager (scripts/with-display).
# Usage: close_request_test.sh PROGRAM SHUTDOWN_CHECK
set -euo pipefail
program=$1
locator=$2
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Where the New Training Data tool sits in the main window, as laid out here.
# Run to its end, so that its window is gone before ours are looked for.
offset=$("$locator" tool-offset 2>/dev/null) || true
read -r tool_x tool_y <<<"$offset"
[[ -n "${tool_x:-}" ]] || fail "could not locate the tool"

start "$program" >/dev/null 2>&1
dialogs_are() { [[ $(count "Training Data") -eq $1 ]]; }

# Moved only once the window manager has framed it; the program settles its
# outer size then.
main=$(wait_framed "QuArN Simulator" "the main window") || exit 1
at() { [[ $(corner "$1") == "$2 $3" ]]; }
xdotool windowmove "$main" 0 0
wait_for at "$main" 0 0 || fail "the main window did not move to 0,0 (at $(corner "$main"))"

for n in 1 2; do
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" "$tool_x" "$tool_y" click 1
  wait_for dialogs_are "$n" || fail "dialog $n did not open"
  # Move the new dialog off the tool bar, once it is framed.
  for d in $(find_windows --name '^Training Data$'); do
    at "$d" $((398 + 288 * (n - 2))) 0 && continue
    wait_for framed "$d" || fail "the window manager did not frame dialog $n"
    xdotool windowmove "$d" $((398 + 288 * (n - 1))) 0
    wait_for at "$d" $((398 + 288 * (n - 1))) 0 || fail "dialog $n did not move (at $(corner "$d"))"
  done
done

wmctrl -c "QuArN Simulator" || fail "wmctrl could not send the close request"
ended || fail "the program did not end after the close request"
[[ $rc -eq 0 ]] || fail "exit code $rc, expected 0"
[[ $(count "QuArN Simulator") -eq 0 && $(count "Training Data") -eq 0 ]] || fail "windows are left"
echo "close_request_test: the program ended with exit code 0 and no window left"
