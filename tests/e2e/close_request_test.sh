#!/usr/bin/env bash
# End to end: the real program, two Training Data dialogs opened with the tool,
# then a WM_DELETE_WINDOW request to the main window (what its close box sends).
# The program must end by itself with exit code 0, taking every window with it.
# Needs a display with a window manager (scripts/with-display).
# Usage: close_request_test.sh PROGRAM SHUTDOWN_CHECK
set -euo pipefail
program=$1
locator=$2

fail() { echo "close_request_test: $*" >&2; exit 1; }

# Where the New Training Data tool sits in the main window, as laid out here.
# Run to its end, so that its window is gone before ours are looked for.
offset=$("$locator" tool-offset 2>/dev/null) || true
read -r tool_x tool_y <<<"$offset"
[[ -n "${tool_x:-}" ]] || fail "could not locate the tool"

"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
has_main() { [[ $(count "QuArN Simulator") -eq 1 ]]; }
dialogs_are() { [[ $(count "Training Data") -eq $1 ]]; }
gone() { ! kill -0 "$pid" 2>/dev/null; }

wait_for has_main || fail "the main window did not appear"
main=$(find_windows --name '^QuArN Simulator$')
# Moved only once the window manager has framed it; the program settles its
# outer size then.
framed() { xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
wait_for framed || fail "the window manager did not frame the main window"
# The outer top-left corner of a window, from its place and frame extents.
corner() {
  local l t x y
  IFS=', ' read -r l _ t _ < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
  read -r x y < <(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  [[ -n ${l:-} && -n ${x:-} ]] && echo "$((x - l)) $((y - t))"
}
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
    framed_dialog() { xprop -id "$d" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
    wait_for framed_dialog || fail "the window manager did not frame dialog $n"
    xdotool windowmove "$d" $((398 + 288 * (n - 1))) 0
    wait_for at "$d" $((398 + 288 * (n - 1))) 0 || fail "dialog $n did not move (at $(corner "$d"))"
  done
done

wmctrl -c "QuArN Simulator" || fail "wmctrl could not send the close request"
wait_for gone || fail "the program did not end after the close request"
trap - EXIT
set +e
wait "$pid"
rc=$?
set -e
[[ $rc -eq 0 ]] || fail "exit code $rc, expected 0"
[[ $(count "QuArN Simulator") -eq 0 && $(count "Training Data") -eq 0 ]] || fail "windows are left"
echo "close_request_test: the program ended with exit code 0 and no window left"
