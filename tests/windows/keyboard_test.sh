#!/usr/bin/env bash
# The main window's tool bar from the keyboard, under wine, on the current X display:
#   keyboard_test.sh quarn.exe wininfo.exe focusinfo.exe
# The tool bar is one stop in the Tab order, after the panel's last stop
# (Create Net) and before its first (Input Layers): Tab (or Ctrl+Tab) enters it at its first
# tool, Shift+Tab at its last; the arrow keys, Home and End move between the tools, stopping
# at the ends; Space, or Enter, on the third tool opens the Training Data window.
set -uo pipefail
exe=$(realpath "${1:?usage: keyboard_test.sh quarn.exe wininfo.exe focusinfo.exe}")
wininfo=$(realpath "${2:?usage: keyboard_test.sh quarn.exe wininfo.exe focusinfo.exe}")
focusinfo=$(realpath "${3:?usage: keyboard_test.sh quarn.exe wininfo.exe focusinfo.exe}")
. "$(dirname "$0")/lib.sh"
trap 'end_prefix' EXIT
new_prefix

focus() { wine "$focusinfo" "QuArN Simulator" 2>/dev/null | tr -d '\r'; }

# The ids from the layout table: the tool bar's, and the panel's first and
# last Tab stops (its fields, log and buttons in creation order).
layout=$(dirname "$0")/../../scripts/layout
toolbar=$("$layout" --id main ID_TOOLBAR_MAIN) || fail "no ID_TOOLBAR_MAIN in the layout table"
mapfile -t stops < <("$layout" --id main field log button)
((${#stops[@]} >= 2)) || fail "no Tab stops in the layout table"
first=${stops[0]} last=${stops[-1]}

# press_key KEYS WANT: types KEYS, then waits for the focus to be WANT ("id hot").
press_key() {
  xdotool key --clearmodifiers $1
  is_focus() { got=$(focus); [[ $got == "$1" ]]; }
  wait_for is_focus "$2" || fail "after '$1' the focus is '$got' (id, hot tool), want '$2'"
}

# Keys typed from the first focus, and where the focus is then: the control's
# id and, on the tool bar, the current tool (0 is New Network).
KEYS=(
  "shift+Tab|$toolbar 5"
  "shift+Tab|$last -1"
  "Tab|$toolbar 0"
  "Left|$toolbar 0"
  "Right Right|$toolbar 2"
  "End|$toolbar 5"
  "Right|$toolbar 5"
  "Home|$toolbar 0"
  "ctrl+shift+Tab|$last -1"
  "ctrl+Tab|$toolbar 0"
  "Tab|$first -1"
  "shift+Tab|$toolbar 5"
  "Left Left Left|$toolbar 2"
)

for key in Return space; do
  wine "$exe" &
  pid=$!
  xid=$(wait_window "QuArN Simulator") || fail "no window titled 'QuArN Simulator'"
  xdotool windowactivate --sync "$xid" 2>/dev/null || true
  is_first() { got=$(focus); [[ $got == "$first -1" ]]; }
  wait_for is_first || fail "the first focus is '$got', want the first Tab stop ($first -1)"
  for entry in "${KEYS[@]}"; do
    press_key "${entry%%|*}" "${entry#*|}"
  done
  xdotool key --clearmodifiers "$key"
  wait_window "Training Data" >/dev/null || fail "no 'Training Data' window after $key on the third tool"
  echo "ok: Tab, Shift+Tab, arrows, Home and End reach each tool; $key on the third opened 'Training Data'"
  wmctrl -i -c "$xid" || fail "wmctrl could not ask the window to close"
  wait_exit "$pid" || fail "still running 10 s after the close request"
  [[ $rc -eq 0 ]] || fail "exit status $rc"
done
