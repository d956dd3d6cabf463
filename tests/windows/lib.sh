#!/usr/bin/env bash
# Shared by the wine tests: a wine prefix of their own and the probe that
# tells where a window is (wininfo.cpp). Needs an X display (scripts/with-display).
# Built on scripts/lib.sh (fail, wait_for, wait_exit).

# shellcheck source=../../scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
fail_lead="FAIL: "
# A first start in a new prefix is slow: polls for up to 30 s.
poll_tries=300 poll_pause=0.1
find_windows=$(dirname "${BASH_SOURCE[0]}")/../../scripts/find-windows

# new_prefix: a fresh 64-bit prefix under a temporary directory, removed by end_prefix.
new_prefix() {
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko installer dialogs while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a prefix"
  # The new prefix settles before its registry is written.
  wineserver -w
  # Windows' own caption and borders, drawn by wine, instead of the window manager's.
  three_tries wine_reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f \
    || fail "could not set the X11 driver's Decorated=N"
  # Windows keeps Marlett (the caption buttons' glyphs), Courier and the other
  # system fonts in C:\Windows\Fonts; Debian's wine does not look for its own
  # copies (fonts-wine) by itself.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" || fail "no wine fonts (fonts-wine)"
  wineserver -w
}
end_prefix() {
  [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] || return 0
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}

probe() { wine "$wininfo" "$@" 2>/dev/null | tr -d '\r'; }

# wait_window TITLE: waits until Windows has the window and X shows it; prints its X id.
wait_window() {
  wait_for probe "$1" >/dev/null || return 1
  wait_for "$find_windows" --onlyvisible --name "^$1\$" >/dev/null || return 1
  "$find_windows" --onlyvisible --name "^$1\$" | head -n1
}

# click_at X Y: a real pointer click at a screen position.
click_at() { xdotool mousemove --sync "$1" "$2" click 1; }

# click_centre TITLE ID: clicks the middle of the control with that id.
click_centre() {
  local x y w h
  read -r x y w h < <(probe "$1" "$2") || fail "no control $2 in '$1'"
  click_at $((x + w / 2)) $((y + h / 2))
}

# screen_centred W H: the x y at which Windows centres a W x H window on this screen.
screen_centred() {
  local sw sh
  read -r sw sh < <(xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
  echo "$(((sw - $1) / 2)) $(((sh - $2) / 2))"
}

# snapshot FILE: every file and folder of drive C: (FILE.files) and the
# machine's and the user's registry (FILE.hklm, FILE.hkcu). Folders in %TEMP%
# are left out: NSIS's uninstaller runs from a copy of itself in
# %TEMP%\~nsuN.tmp, which Windows deletes at the next start, but not the
# folder, which stays empty. Files there still count.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -printf '%y %P\n' | grep -v -E '^d users/[^/]+/Temp/' \
     | LC_ALL=C sort) >"$1.files"
  three_tries export_hive 'HKLM\Software' "$1.hklm" || fail "could not export HKLM\Software"
  three_tries export_hive 'HKCU\Software' "$1.hkcu" || fail "could not export HKCU\Software"
}

# wine_reg ARGS...: wine's reg tool, quiet.
wine_reg() { wine reg "$@" >/dev/null 2>&1; }

# export_hive KEY FILE: wine's registry KEY into FILE; fails on an empty file.
export_hive() {
  wine reg export "$1" "$(winepath -w "$2")" /y >/dev/null 2>&1 && [[ -s $2 ]]
}

# three_tries COMMAND...: COMMAND until it succeeds, at most three times. On a
# loaded machine wine's reg now and then prints or writes nothing or fails
# (seen in CI for a query, an export and an add), and asking again settles it.
three_tries() {
  local i
  for i in 1 2 3; do
    "$@" && return 0
    sleep 1
  done
  return 1
}

# same_snapshot BEFORE AFTER WHEN [SKIP]: fails unless the two snapshots hold
# the same files and registry; lines matching the regular expression SKIP
# are left out of the files.
same_snapshot() {
  local skip=${4:-^$} hive
  diff <(grep -v -E "$skip" "$1.files") <(grep -v -E "$skip" "$2.files") >"$2.diff" \
    || fail "files differ $3 (< before, > after):
$(head -n 20 "$2.diff")"
  for hive in hklm hkcu; do
    diff <(iconv -f UTF-16 -t UTF-8 "$1.$hive") <(iconv -f UTF-16 -t UTF-8 "$2.$hive") >"$2.diff" \
      || fail "$hive registry differs $3 (< before, > after):
$(head -n 20 "$2.diff")"
  done
}

# newer_setup SETUP DIR: makes DIR/newer-setup.exe, a newer build from the
# same script (data/quarn-setup.nsi): version 99.0.0 and another quarn.exe,
# DIR/quarn.exe, the one beside SETUP with bytes appended.
newer_setup() {
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  cp "$(dirname "$1")/quarn.exe" "$2/quarn.exe" && printf 'a newer build' >>"$2/quarn.exe"
  makensis -V1 -NOCD -DVERSION=99.0.0 -DEXE="$2/quarn.exe" -DLICENSE="$root/LICENSE" \
    -DICON="$(dirname "$1")/app/quarn.ico" \
    -DOUTFILE="$2/newer-setup.exe" -DPUBLISHER=QuArN -DCOPYRIGHT=QuArN -DURL=https://example.invalid/ \
    "$root/data/quarn-setup.nsi" || fail "makensis could not make the newer installer"
}

# upgrade_fixture SETUP: a newer installer in $tmp/newer-setup.exe (newer_setup),
# then a fresh prefix; both go when the script ends.
upgrade_fixture() {
  tmp=$(mktemp -d)
  trap 'end_prefix; rm -rf "$tmp"' EXIT
  newer_setup "$1" "$tmp"
  new_prefix
}

# uninstall DIR: the uninstaller's exit status. It runs in place (_?=), as
# it would from another program waiting for it: by itself it starts a copy
# of itself from %TEMP% and ends at once with 0. Through a batch file, as
# _?= must reach it unquoted. Needs $tmp.
uninstall() {
  printf '@"%s\\uninstall.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$1" "$1" >"$tmp/uninstall.bat"
  wine cmd /c "$(winepath -w "$tmp/uninstall.bat")" >/dev/null 2>&1
}
# uninstall_copy DIR: the uninstaller as Apps & features starts it; waits
# for its copy to show (for up to 2 s: it may be gone before) and to end.
# A copy an earlier call did not see may still run on a loaded machine, and
# then holds the %TEMP% folder the next copy wants: it is awaited first.
uninstall_copy() {
  local status
  copy_ended || fail "an earlier uninstaller's copy still runs after 10 s"
  wine "$1\\uninstall.exe" /S
  status=$?
  [[ $status -eq 0 ]] || fail "uninstall.exe /S did not start its copy: exit status $status"
  for _ in $(seq 20); do running_copy && break; sleep 0.1; done
  copy_ended || fail "the uninstaller's copy still runs after 10 s"
}
running_copy() { pgrep -f 'nsu[0-9A-Za-z]*\.tmp' >/dev/null; }
# copy_ended: waits up to 10 s for no uninstaller's copy to run.
copy_ended() {
  for _ in $(seq 100); do running_copy || return 0; sleep 0.1; done
  return 1
}

# hold PATH: another program (holdfile.cpp, $holdfile) holds the Windows
# file or folder PATH open, sharing reading only, until release. Needs $tmp.
hold() {
  rm -f "$tmp/held"
  wine "$holdfile" "$1" "$(winepath -w "$tmp/held")" &
  holder=$!
  wait_for test -e "$tmp/held" || fail "holdfile could not hold $1"
}
release() {
  rm -f "$tmp/held"
  wait_exit "$holder" || fail "holdfile still runs after its release"
}

# windows TITLE N: waits until N windows titled TITLE show (an installer's
# pages and a box); NSIS puts a space after the pages' title.
windows() {
  count() { [[ $("$find_windows" --onlyvisible --name "^$1 ?\$" 2>/dev/null | wc -l) -eq $2 ]]; }
  wait_for count "$1" "$2"
}
# key KEY: a key press, once the window before has settled.
key() { sleep 0.5; xdotool key --clearmodifiers "$1"; }
# details TITLE: the lines of an installer's details on its last page (TITLE
# with NSIS's space), through Show details and the list's Copy Details To
# Clipboard.
details() {
  local x y w h
  click_centre "$1 " 1027  # Show details
  read -r x y w h < <(probe "$1 " 1016) || fail "no details list in '$1'"
  sleep 0.5
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
  key Down
  key Return
  sleep 0.5
  xclip -o -selection clipboard | tr -d '\r'
}
