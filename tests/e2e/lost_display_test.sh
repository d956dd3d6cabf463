#!/usr/bin/env bash
# End to end: the X server goes away under the running program, on a server
# of this script's own. The program must end with a non-zero status and say
# what happened in one line on standard error, nothing else.
# Usage: lost_display_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: lost_display_test.sh PROGRAM}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tmp=$(mktemp -d)
xpid=
trap 'stop; [[ -z $xpid ]] || kill "$xpid" 2>/dev/null || true; rm -rf "$tmp"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/fd" >/dev/null 2>&1 &
xpid=$!
wait_for test -s "$tmp/fd" || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$tmp/fd")"
export DISPLAY NO_AT_BRIDGE=1 GTK_A11Y=none

start "$program" >"$tmp/out" 2>"$tmp/err"
wait_for has "QuArN Simulator" || fail "the main window did not appear"
kill "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=
ended 10 || fail "the program still runs after its display went away"
[[ $rc -ne 0 ]] || fail "exit status 0 after losing the display"
# LeakSanitizer's report would follow the line; the program ends before it.
mapfile -t said <"$tmp/err"
[[ ${#said[@]} -eq 1 && ${said[0]} == "quarn: lost the connection to the X display $DISPLAY; ending" ]] \
  || fail "expected one line naming the lost display, got: $(cat "$tmp/err")"
echo "lost_display_test: exit status $rc and '${said[0]}'"
