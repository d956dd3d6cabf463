#!/usr/bin/env bash
# The installer and the uninstaller while another program holds a file of
# the installation, its folder or its shortcut open (holdfile.cpp: reading,
# sharing reading only), under wine on the current X display:
#   installer_held_test.sh quarn-setup.exe wininfo.exe holdfile.exe
# A silent upgrade (a newer build from data/quarn-setup.nsi) and a silent
# uninstall, in place or as Apps & features starts it, end with exit status
# 2 (the copy's cannot be seen) and change no file and no registry value: no
# new quarn.exe beside the old uninstaller and version, no entry gone while
# LICENSE.txt stays. Through the pages, the box names the held file and why.
# Released, the upgrade goes through whole.
set -uo pipefail
usage="usage: installer_held_test.sh quarn-setup.exe wininfo.exe holdfile.exe"
setup=$(realpath "${1:?$usage}")
wininfo=$(realpath "${2:?$usage}")
holdfile=$(realpath "${3:?$usage}")
. "$(dirname "$0")/lib.sh"
upgrade_fixture "$setup"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator'
dir='C:\Program Files\QuArN Simulator'
lnk='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\QuArN Simulator.lnk'
unix() { winepath -u "$1" 2>/dev/null; }
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }

wine "$setup" /S || fail "the first installation's exit status is $?"
wineserver -w
snapshot "$tmp/before"

# What is held | what runs | the exit status wanted (- for the copy's)
while IFS='|' read -r held what want; do
  case $held in
    folder) path=$dir ;;
    shortcut) path=$lnk ;;
    *) path="$dir\\$held" ;;
  esac
  hold "$path"
  case $what in
    upgrade) wine "$tmp/newer-setup.exe" /S; status=$? ;;
    uninstall) uninstall "$dir"; status=$? ;;
    uninstall-copy) uninstall_copy "$dir"; status="- (its copy's cannot be seen)" ;;
  esac
  release
  [[ $want == - || $status == "$want" ]] || fail "$what while $held is held: exit status $status, want $want"
  snapshot "$tmp/after"
  same_snapshot "$tmp/before" "$tmp/after" "after a silent $what while $held is held" '^f users/[^/]+/Temp/~nsu'
  echo "ok: a silent $what while $held is held: exit status $status, nothing changed"
done <<'TABLE'
LICENSE.txt|upgrade|2
LICENSE.txt|uninstall|2
LICENSE.txt|uninstall-copy|-
uninstall.exe|upgrade|2
quarn-net.exe|uninstall|2
uninstall.exe|uninstall-copy|-
folder|uninstall-copy|-
shortcut|upgrade|2
shortcut|uninstall|2
TABLE

hold "$dir\\LICENSE.txt"
wine "$tmp/newer-setup.exe" &
setup_pid=$!
windows "QuArN Simulator Setup" 1 || fail "no installer window"
key Return  # I Agree
key Return  # Install
windows "QuArN Simulator Setup" 2 || fail "no box naming the held file"
text=$(probe "QuArN Simulator Setup" box)
want="Cannot replace $dir\\LICENSE.txt: another program holds it open."
[[ $text == "$want"* ]] || fail "the box says '$text', want '$want ...'"
key Escape  # Cancel
windows "QuArN Simulator Setup" 1 || fail "the box is still there after Cancel"
key Return  # Close
wait_exit "$setup_pid" || fail "the installer still runs after Cancel and Close"
[[ $rc -eq 2 ]] || fail "the installer ended with exit status $rc after Cancel, want 2"
release
echo "ok: through the pages the box says: $(head -n1 <<<"$text")"

wine "$tmp/newer-setup.exe" /S || fail "the upgrade with nothing held: exit status $?"
cmp -s "$(unix "$dir\\quarn.exe")" "$tmp/quarn.exe" || fail "the upgrade did not replace quarn.exe"
[[ $(value DisplayVersion) == 99.0.0 ]] || fail "DisplayVersion is '$(value DisplayVersion)' after the upgrade"
echo "ok: released, the upgrade replaces quarn.exe and the version"
