#!/usr/bin/env bash
# One installation per machine, and the folders the installer made, under
# wine on the current X display:
#   installer_move_test.sh quarn-setup.exe wininfo.exe holdfile.exe
# After an installation into C:\First, a silent one into C:\Kept\New\Deeper
# (C:\Kept there before, New and Deeper not) moves it: exit status 0, one
# entry, naming the new folder, and C:\First gone. Through the pages the move
# is announced, and Cancel changes nothing; while a file of C:\First is
# held, the move ends with exit status 2 and changes nothing. An older
# uninstaller left in C:\First removes its own files only, not the other
# folder's entry or shortcut. Uninstalling the moved installation removes
# Deeper and New but not C:\Kept: files and registry are as before.
set -uo pipefail
usage="usage: installer_move_test.sh quarn-setup.exe wininfo.exe holdfile.exe"
setup=$(realpath "${1:?$usage}")
wininfo=$(realpath "${2:?$usage}")
holdfile=$(realpath "${3:?$usage}")
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'end_prefix; rm -rf "$tmp"' EXIT
new_prefix
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator'
lnk='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\QuArN Simulator.lnk'
unix() { winepath -u "$1" 2>/dev/null; }
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
entries() { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | grep -c 'QuArN'; }

first='C:\First' moved='C:\Kept\New\Deeper'
mkdir -p "$WINEPREFIX/drive_c/Kept"
wineserver -w
snapshot "$tmp/before"
wine "$setup" /S "/D=$first" || fail "the installation into $first: exit status $?"
cp "$(unix "$first\\uninstall.exe")" "$tmp/older-uninstall.exe"
snapshot "$tmp/first"

# Through the pages the move is announced first; Cancel changes nothing.
wine "$setup" "/D=$moved" &
setup_pid=$!
windows "QuArN Simulator Setup" 1 || fail "no installer window"
key Return  # I Agree
key Return  # Install
windows "QuArN Simulator Setup" 2 || fail "no box announcing the move"
text=$(probe "QuArN Simulator Setup" box | head -n1)
[[ $text == "QuArN Simulator is installed in $first." ]] || fail "the box says '$text'"
key Escape  # Cancel
windows "QuArN Simulator Setup" 1 || fail "the box is still there after Cancel"
key Return  # Close
wait_exit "$setup_pid" || fail "the installer still runs after Cancel and Close"
[[ $rc -eq 2 ]] || fail "Cancel of the move: exit status $rc, want 2"
snapshot "$tmp/after"
same_snapshot "$tmp/first" "$tmp/after" "after Cancel of the move"
echo "ok: through the pages the move is announced ('$text'); Cancel: exit status 2, nothing changed"

hold "$first\\LICENSE.txt"
wine "$setup" /S "/D=$moved"
status=$?
release
[[ $status -eq 2 ]] || fail "the move while $first\\LICENSE.txt is held: exit status $status, want 2"
snapshot "$tmp/after"
same_snapshot "$tmp/first" "$tmp/after" "after the move while $first\\LICENSE.txt is held"
echo "ok: the move while a file of $first is held: exit status 2, nothing changed"

wine "$setup" /S "/D=$moved" || fail "the installation into $moved: exit status $?"
[[ ! -e $(unix "$first") ]] || fail "$first is left after the move: $(ls "$(unix "$first")")"
[[ $(value InstallLocation) == "$moved" ]] || fail "InstallLocation is '$(value InstallLocation)', want $moved"
[[ $(entries) -eq 1 ]] || fail "$(entries) Apps & features entries"
[[ -f $(unix "$moved\\quarn.exe") && -f $(unix "$lnk") ]] || fail "no quarn.exe in $moved, or no shortcut"
echo "ok: installing into $moved moved the installation from $first: one entry, $first gone"

mkdir -p "$WINEPREFIX/drive_c/First"
cp "$tmp/older-uninstall.exe" "$(unix "$first\\uninstall.exe")"
uninstall_copy "$first"
[[ $(value InstallLocation) == "$moved" ]] || fail "the uninstaller in $first removed $moved's entry"
[[ -f $(unix "$lnk") ]] || fail "the uninstaller in $first removed $moved's shortcut"
[[ -f $(unix "$moved\\quarn.exe") ]] || fail "the uninstaller in $first removed $moved\\quarn.exe"
[[ ! -e $(unix "$first") ]] || fail "the uninstaller in $first left it: $(ls "$(unix "$first")")"
echo "ok: an uninstaller left in $first removed its folder only; $moved keeps its entry and shortcut"

uninstall_copy "$moved"
wineboot -r >/dev/null 2>&1
wineserver -w
snapshot "$tmp/after"
same_snapshot "$tmp/before" "$tmp/after" "after uninstalling $moved"
echo "ok: uninstalling $moved removed Deeper and New, kept C:\\Kept: files and registry as before"
