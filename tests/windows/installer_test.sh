#!/usr/bin/env bash
# The installer under wine, on the current X display:
#   installer_test.sh quarn-setup.exe wininfo.exe
# The installer and the uninstaller it writes show the window's emblem at
# 16, 32 and 48 pixels, as quarn.exe does (data/check-icon.sh, pixel by pixel).
# /S installs silently under Program Files with a Start-menu shortcut and an
# Apps & features entry that names the publisher, the web site and the size;
# the installed program starts, from its path and from
# the shortcut, and a close request ends it with exit status 0; the
# uninstaller, also silent, leaves the prefix's files and registry as they
# were before the installation.
set -uo pipefail
setup=$(realpath "${1:?usage: installer_test.sh quarn-setup.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: installer_test.sh quarn-setup.exe wininfo.exe}")
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
trap 'end_prefix' EXIT
new_prefix

dir='C:\Program Files\QuArN Simulator'
lnk='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\QuArN Simulator.lnk'
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator'
unix() { winepath -u "$1" 2>/dev/null; }

tmp=$(mktemp -d)
trap 'end_prefix; rm -rf "$tmp"' EXIT
wineserver -w
snapshot "$tmp/before"

wine "$setup" /S || fail "the installer's exit status is $?"
wineserver -w
for f in "$dir\\quarn.exe" "$dir\\quarn-net.exe" "$dir\\uninstall.exe" "$dir\\LICENSE.txt" "$lnk"; do
  [[ -f $(unix "$f") ]] || fail "not installed: $f"
done
cmp -s "$(unix "$dir\\quarn.exe")" "$(dirname "$setup")/quarn.exe" \
  || fail "the installed quarn.exe differs from the one built"
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry $key"
echo "ok: installed silently into $dir, with $lnk"

root=$(cd "$(dirname "$0")/../.." && pwd)
for exe in "$setup" "$(unix "$dir\\uninstall.exe")"; do
  wrestool -x -t 14 "$exe" -o "$tmp/icon.ico" 2>/dev/null || fail "no icon group in $exe"
  sizes=$(identify -format '%wx%h ' "$tmp/icon.ico")
  [[ $sizes == "16x16 32x32 48x48 " ]] || fail "$(basename "$exe")'s icon sizes are '$sizes', want 16x16 32x32 48x48"
  for i in 0 1 2; do
    convert "$tmp/icon.ico[$i]" "png32:$tmp/icon-$i.png"
    "$root/data/check-icon.sh" "$root/gui/images/QuarnFrm_XPM.xpm" "$tmp/icon-$i.png" $((i + 1)) >/dev/null \
      || fail "$(basename "$exe")'s icon at $((16 * (i + 1))) pixels is not the emblem"
  done
done
echo "ok: the installer and uninstall.exe show the emblem at 16, 32 and 48 pixels"

# value NAME: the uninstall entry's value NAME, as reg query prints it ("REG_SZ text").
value() { three_tries query_value "$1"; }
query_value() {
  local v
  v=$(wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *//p")
  [[ -n $v ]] && echo "$v"
}
[[ $(value Publisher) == "REG_SZ    QuArN Simulator developers" ]] || fail "Publisher is '$(value Publisher)'"
[[ $(value URLInfoAbout) == "REG_SZ    https://github.com/quarn/Simulator" ]] \
  || fail "URLInfoAbout is '$(value URLInfoAbout)'"
[[ $(value InstallLocation) == "REG_SZ    $dir" ]] || fail "InstallLocation is '$(value InstallLocation)'"
# In KiB: the programs and the licence, each rounded up.
kib() { echo $((($(stat -c %s "$1") + 1023) / 1024)); }
want=$(($(kib "$(unix "$dir\\quarn.exe")") + $(kib "$(unix "$dir\\quarn-net.exe")") + $(kib "$(unix "$dir\\LICENSE.txt")")))
size=$(value EstimatedSize)
[[ $size == REG_DWORD* ]] && (( ${size##* } == want )) || fail "EstimatedSize is '$size', want $want KiB"
echo "ok: the entry names the publisher, the web site and the size ($want KiB)"
[[ $(wine "$dir\\quarn-net.exe" --version | tr -d '\r') == "quarn-net "* ]] || fail "the installed quarn-net.exe does not run"
echo "ok: the installed quarn-net.exe runs"

# close_main: a close request for the main window once it is there.
close_main() {
  wait_window "QuArN Simulator" >/dev/null || fail "the installed program shows no 'QuArN Simulator' ($1)"
  wmctrl -c 'QuArN Simulator' || fail "wmctrl could not ask the window to close"
}
wine "$dir\\quarn.exe" &
pid=$!
close_main "from its path"
wait_exit "$pid" || fail "still running 10 s after the close request"
[[ $rc -eq 0 ]] || fail "the installed program ended with exit status $rc"
echo "ok: the installed program started and ended with exit status 0"

wine start "$lnk" || fail "the shortcut did not start"
close_main "from the shortcut"
timeout 20 wineserver -w || fail "wine processes still run 20 s after the close request"
echo "ok: the shortcut started the program; it ended on a close request"

wine "$dir\\uninstall.exe" /S || fail "the uninstaller's exit status is $?"
wineserver -w
# The restart that deletes the uninstaller's copy (a pending rename).
wineboot -r >/dev/null 2>&1
wineserver -w
snapshot "$tmp/after"
same_snapshot "$tmp/before" "$tmp/after" "after uninstalling"
echo "ok: the uninstaller left files and registry as they were before"
