#!/usr/bin/env bash
# The installer and the uninstaller while the installed program runs, and
# where reinstalls go, under wine on the current X display:
#   installer_running_test.sh quarn-setup.exe wininfo.exe
# A newer build (another version, another quarn.exe, made by makensis from
# data/quarn-setup.nsi) installed silently over the running program, and a
# silent uninstall, fail with exit status 2 and change no file and no
# registry value; once the program is closed the upgrade goes through. A
# first installation into /D=C:\QuarnCustom takes the later silent installs
# with it, and Program Files stays empty.
set -uo pipefail
setup=$(realpath "${1:?usage: installer_running_test.sh quarn-setup.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: installer_running_test.sh quarn-setup.exe wininfo.exe}")
. "$(dirname "$0")/lib.sh"
upgrade_fixture "$setup"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator'
unix() { winepath -u "$1" 2>/dev/null; }
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }

dir='C:\Program Files\QuArN Simulator'
wine "$setup" /S || fail "the first installation's exit status is $?"
wineserver -w
wine "$dir\\quarn.exe" &
pid=$!
wait_window "QuArN Simulator" >/dev/null || fail "the installed program shows no window"
snapshot "$tmp/before"

# What ran while the program did, the exit status wanted (- for any), the last word.
while IFS='|' read -r what want; do
  case $what in
    upgrade) wine "$tmp/newer-setup.exe" /S; rc=$? ;;
    reinstall) wine "$setup" /S; rc=$? ;;
    uninstall) uninstall "$dir"; rc=$? ;;
    uninstall-copy) uninstall_copy "$dir"; rc="0 (its copy's cannot be seen)" ;;
  esac
  [[ $want == - || $rc == "$want" ]] || fail "$what while the program runs: exit status $rc, want $want"
  snapshot "$tmp/after"
  # The uninstaller's copy stays in %TEMP% until the next start of Windows.
  same_snapshot "$tmp/before" "$tmp/after" "after a silent $what while the program runs" '^f users/[^/]+/Temp/~nsu'
  cmp -s "$(unix "$dir\\quarn.exe")" "$(dirname "$setup")/quarn.exe" || fail "$what changed the running quarn.exe"
  echo "ok: a silent $what while the program runs ends with exit status $rc and changes nothing"
done <<'TABLE'
upgrade|2
reinstall|2
uninstall|2
uninstall-copy|-
TABLE

wmctrl -c 'QuArN Simulator' || fail "wmctrl could not ask the window to close"
wait_exit "$pid" || fail "still running 10 s after the close request"
wine "$tmp/newer-setup.exe" /S || fail "the upgrade after closing the program: exit status $?"
cmp -s "$(unix "$dir\\quarn.exe")" "$tmp/quarn.exe" || fail "the upgrade did not replace quarn.exe"
[[ $(value DisplayVersion) == 99.0.0 ]] || fail "DisplayVersion is '$(value DisplayVersion)' after the upgrade"
echo "ok: once the program is closed the upgrade replaces quarn.exe and the version"
uninstall_copy "$dir"
[[ ! -e $(unix "$dir") ]] || fail "$dir is left after uninstalling"

# A custom folder; the reinstall and the upgrade go there too.
custom='C:\QuarnCustom'
wine "$setup" /S "/D=$custom" || fail "the installation into $custom: exit status $?"
for install in "$setup" "$tmp/newer-setup.exe"; do
  wine "$install" /S || fail "$(basename "$install") /S over $custom: exit status $?"
  [[ $(value InstallLocation) == "$custom" ]] || fail "InstallLocation is '$(value InstallLocation)', want $custom"
  [[ ! -e $(unix "$dir") ]] || fail "$(basename "$install") /S went to $dir, not to $custom"
done
cmp -s "$(unix "$custom\\quarn.exe")" "$tmp/quarn.exe" || fail "the upgrade did not replace $custom\\quarn.exe"
uninstall_copy "$custom"
[[ ! -e $(unix "$custom") ]] || fail "$custom is left after uninstalling"
echo "ok: after /D=$custom, reinstall and upgrade went to $custom; the uninstaller removed it"
