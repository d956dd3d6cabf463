#!/usr/bin/env bash
# The installer and the uninstaller as a normal user, under wine on the
# current X display:
#   installer_readonly_test.sh quarn-setup.exe wininfo.exe
# To wine, a file without write permission is read-only; root may write it
# anyway, so run as root the test runs wine as nobody. With the installed
# quarn.exe read-only, and with LICENSE.txt another user's (access denied),
# a silent reinstall and a silent uninstall end with exit status 2, changing
# nothing, and do not call the program running: through the pages, the box
# says which file and why. Made writable again, the reinstall replaces it.
# A removal that still fails ends with exit status 3 and keeps the entry.
set -uo pipefail
setup=$(realpath "${1:?usage: installer_readonly_test.sh quarn-setup.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: installer_readonly_test.sh quarn-setup.exe wininfo.exe}")
. "$(dirname "$0")/lib.sh"

if [[ $(id -u) -eq 0 ]]; then
  user_home=$(mktemp -d)
  chown nobody:nogroup "$user_home"
  # The display's settings and caches (scripts/with-display) are root's own.
  as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -u FONTCONFIG_FILE -u XDG_CONFIG_HOME \
      -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS HOME="$user_home" "$@"
  }
  # The prefix new_prefix makes becomes the user's before wine first uses it.
  wineboot() { chown -R nobody:nogroup "$WINEPREFIX" && as_user /usr/bin/wineboot "$@"; }
else
  as_user() { "$@"; }
fi
wine() { as_user /usr/bin/wine "$@"; }
wineserver() { as_user /usr/bin/wineserver "$@"; }
winepath() { as_user /usr/bin/winepath "$@"; }
upgrade_fixture "$setup"
[[ -z ${user_home:-} ]] || { chown -R nobody:nogroup "$tmp"; trap 'end_prefix; rm -rf "$tmp" "$user_home"' EXIT; }
dir='C:\Program Files\QuArN Simulator'
unix() { winepath -u "$1" 2>/dev/null; }

wine "$setup" /S || fail "the first installation's exit status is $?"
wineserver -w
snapshot "$tmp/before"

# box_text: the box the installer shows through its pages, then Cancel.
box_text() {
  wine "$setup" &
  local setup_pid=$!
  windows "QuArN Simulator Setup" 1 || fail "no installer window"
  key Return  # I Agree
  key Return  # Install
  windows "QuArN Simulator Setup" 2 || fail "no box naming the file"
  probe "QuArN Simulator Setup" box | head -n1
  key Escape  # Cancel
  windows "QuArN Simulator Setup" 1 || fail "the box is still there after Cancel"
  key Return  # Close
  wait_exit "$setup_pid" || fail "the installer still runs after Cancel and Close"
}

# The file | what is done to it | its reason in the box
while IFS='|' read -r file how reason; do
  path=$(unix "$dir\\$file")
  case $how in
    read-only) chmod a-w "$path" ;;
    another-owner) chown root:root "$path" && chmod 644 "$path" ;;
  esac
  for what in reinstall uninstall; do
    case $what in
      reinstall) wine "$setup" /S; status=$? ;;
      uninstall) uninstall "$dir"; status=$? ;;
    esac
    [[ $status -eq 2 ]] || fail "a silent $what with $file $how: exit status $status, want 2"
    snapshot "$tmp/after"
    same_snapshot "$tmp/before" "$tmp/after" "after a silent $what with $file $how" '^f users/[^/]+/Temp/~nsu'
  done
  text=$(box_text)
  want="Cannot replace $dir\\$file: $reason."
  [[ $text == "$want" ]] || fail "with $file $how the box says '$text', want '$want'"
  chown nobody:nogroup "$path" 2>/dev/null; chmod 644 "$path"
  echo "ok: with $file $how, a silent reinstall and uninstall: exit status 2, nothing changed; the box: $text"
done <<'TABLE'
quarn.exe|read-only|it is read-only
LICENSE.txt|another-owner|access is denied
TABLE

wine "$setup" /S || fail "the reinstall with every file writable: exit status $?"
echo "ok: with every file writable again the reinstall goes through"

# A removal that fails after the checks: in a folder the user may not
# write, wine grants the deletion of a writable file, which then stays.
# Exit status 3, and the entry stays to finish from, which works once the
# folder is writable again.
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QuArN Simulator'
folder=$(unix "$dir")
chmod a-w "$folder"
uninstall "$dir"
status=$?
chmod u+w "$folder"
[[ $status -eq 3 ]] || fail "a silent uninstall whose removal fails: exit status $status, want 3"
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "the entry went although $dir\\quarn.exe stayed"
[[ -f $folder/quarn.exe && -f $folder/uninstall.exe ]] || fail "quarn.exe or uninstall.exe went: nothing left to finish from"
uninstall_copy "$dir"
[[ ! -e $folder ]] || fail "$dir is left after finishing the uninstallation"
! wine reg query "$key" >/dev/null 2>&1 || fail "the entry is left after finishing the uninstallation"
echo "ok: a removal that fails: exit status 3, the entry stays; uninstalling from it again finishes"
