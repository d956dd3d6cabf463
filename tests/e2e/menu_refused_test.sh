#!/usr/bin/env bash
# End to end: Alt+H while another program holds the pointer, as a window
# manager still busy with a click does, so that the Help menu cannot take
# its grab. The menu must not open, not even once the pointer is free; the
# program must report nothing, open the menu on the next Alt+H and end with
# exit code 0 on a close request. Needs a display with a window manager
# (scripts/with-display).
# Usage: menu_refused_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: menu_refused_test.sh PROGRAM}
here=$(dirname "$0")
# shellcheck source=lib.sh
source "$here/lib.sh"

out=$(mktemp) held=$(mktemp)
trap 'stop; rm -f "$out" "$held"' EXIT
shown() { find_windows --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
complaints() { grep -E -m3 'ERROR: AddressSanitizer|runtime error:|-CRITICAL|-WARNING' "$out" || true; }
holding() { grep -q held "$held"; }

one_run() {  # SECONDS_HELD
  local seconds=$1 what="pointer held ${1} s"
  start "$program" >"$out" 2>&1
  local main before holder
  main=$(wait_framed "QuArN Simulator" "the main window") || exit 1
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  before=$(shown)
  menu_open() { [[ $(shown) -gt $before ]]; }
  menu_closed() { [[ $(shown) -eq $before ]]; }

  "$here/hold_pointer.py" "$seconds" >"$held" &
  holder=$!
  wait_for holding || fail "$what: the pointer could not be held"
  xdotool key --clearmodifiers alt+h
  wait "$holder" || fail "$what: holding the pointer failed"
  sleep 0.5
  menu_closed || fail "$what: the Help menu opened after its key was refused"
  xdotool key --clearmodifiers alt+h
  wait_for menu_open || fail "$what: the program no longer answers keys (the Help menu did not open)$(complaints | sed 's/^/\n  /')"
  xdotool key Escape
  wait_for menu_closed || fail "$what: the Help menu did not close on Escape"
  wmctrl -i -c "$main" || fail "$what: wmctrl could not send the close request"
  ended || fail "$what: the program did not end after a close request"
  [[ $rc -eq 0 ]] || fail "$what: exit code $rc$(complaints | sed 's/^/\n  /')"
  [[ -z $(complaints) ]] || fail "$what: the program reported$(complaints | sed 's/^/\n  /')"
}

one_run 0.3
echo "menu_refused_test: the Help menu refused its grab and stayed closed, the next Alt+H opened it; no report, exit code 0"
