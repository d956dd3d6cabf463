#!/usr/bin/env bash
# The installer's and the uninstaller's dialog while the installed program
# runs, under wine on the current X display:
#   installer_dialog_test.sh quarn-setup.exe wininfo.exe
# Installing through the pages (Return on each) stops at a box that names
# quarn.exe and asks for the program to be closed: Cancel (Escape) ends the
# installer with exit status 2 and nothing changed, said once in the
# details; Retry (Return) after the program is closed installs. The
# uninstaller, confirmed, asks the same; Cancel leaves everything as it was.
set -uo pipefail
setup=$(realpath "${1:?usage: installer_dialog_test.sh quarn-setup.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: installer_dialog_test.sh quarn-setup.exe wininfo.exe}")
. "$(dirname "$0")/lib.sh"
upgrade_fixture "$setup"
dir='C:\Program Files\QuArN Simulator'
unix() { winepath -u "$1" 2>/dev/null; }

start_program() {
  wine "$dir\\quarn.exe" &
  pid=$!
  wait_window "QuArN Simulator" >/dev/null || fail "the installed program shows no window"
}

wine "$setup" /S || fail "the first installation's exit status is $?"
wineserver -w
start_program
snapshot "$tmp/before"

# install_until_box: the newer installer, through the licence and folder pages.
install_until_box() {
  wine "$tmp/newer-setup.exe" &
  setup_pid=$!
  windows "QuArN Simulator Setup" 1 || fail "no installer window"
  key Return  # I Agree
  key Return  # Install
  windows "QuArN Simulator Setup" 2 || fail "no box asking for the running program to be closed"
}

install_until_box
text=$(probe "QuArN Simulator Setup" box | head -n1)
want="Cannot replace $dir\\quarn.exe: QuArN Simulator is running, or another program holds it open."
[[ $text == "$want" ]] || fail "the installer's box says '$text', want '$want'"
key Escape  # Cancel
windows "QuArN Simulator Setup" 1 || fail "the box is still there after Cancel"
printf 'none' | xclip -selection clipboard
lines=$(details "QuArN Simulator Setup")
[[ $lines == "${want%.}; nothing was changed." ]] || fail "the details say '$lines', want '${want%.}; nothing was changed.' once"
key Return  # Close
wait_exit "$setup_pid" || fail "the installer still runs after Cancel and Close"
[[ $rc -eq 2 ]] || fail "the installer ended with exit status $rc after Cancel, want 2"
snapshot "$tmp/after"
same_snapshot "$tmp/before" "$tmp/after" "after Cancel in the installer"
echo "ok: installing while the program runs asks to close it; Cancel: exit status 2, nothing changed, said once"

uninstall_until_box() {
  wine "$dir\\uninstall.exe"
  windows "QuArN Simulator Uninstall" 1 || fail "no uninstaller window"
  key Return  # Uninstall
  windows "QuArN Simulator Uninstall" 2 || fail "no box asking for the running program to be closed"
}
uninstall_until_box
text=$(probe "QuArN Simulator Uninstall" box | head -n1)
want="Cannot remove $dir\\quarn.exe: QuArN Simulator is running, or another program holds it open."
[[ $text == "$want" ]] || fail "the uninstaller's box says '$text', want '$want'"
key Escape  # Cancel
windows "QuArN Simulator Uninstall" 1 || fail "the box is still there after Cancel"
key Return  # Close
gone() { ! "$find_windows" --onlyvisible --name "^QuArN Simulator Uninstall ?\$" >/dev/null 2>&1; }
wait_for gone || fail "the uninstaller still shows after Cancel and Close"
snapshot "$tmp/after"
same_snapshot "$tmp/before" "$tmp/after" "after Cancel in the uninstaller" '^f users/[^/]+/Temp/~nsu'
echo "ok: uninstalling while the program runs asks to close it; Cancel changed nothing"

install_until_box
wmctrl -c 'QuArN Simulator' || fail "wmctrl could not ask the window to close"
wait_exit "$pid" || fail "the program still runs 10 s after the close request"
key Return  # Retry
windows "QuArN Simulator Setup" 1 || fail "the box is still there after Retry"
key Return  # Close, once the files are in
wait_exit "$setup_pid" || fail "the installer still runs after Retry and Close"
[[ $rc -eq 0 ]] || fail "the installer ended with exit status $rc after Retry, want 0"
cmp -s "$(unix "$dir\\quarn.exe")" "$tmp/quarn.exe" || fail "Retry did not install the newer quarn.exe"
echo "ok: with the program closed, Retry installs"
