#!/usr/bin/env bash
# End to end: Help > About from the keyboard (Alt+H, A), then Alt+F4 a few
# milliseconds later, swept over the time the box takes to open, so that
# the close request reaches the main window before, while and after the box
# appears; once with the fields untouched and once after typing and a paste
# into one. Whatever the order, the program must not report an error, must
# end with exit code 0 or keep answering (the box open and modal, or closed
# by the keys), and must end with code 0 on the next close request.
# Needs a display with a window manager (scripts/with-display).
# Usage: close_around_about_test.sh PROGRAM [DELAY_MS...]
set -euo pipefail
program=${1:?usage: close_around_about_test.sh PROGRAM [DELAY_MS...]}
shift
delays=("$@")
[[ ${#delays[@]} -gt 0 ]] || delays=(0 10 20 25 30 40 60)
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

out=$(mktemp)
trap 'stop; rm -f "$out"' EXIT
# What goes into the field: 64 KiB on one line.
paste_text=$(head -c 65536 /dev/zero | tr '\0' 7)

shown() { find_windows --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# Errors the program printed: a sanitizer's report or a toolkit's warning.
complaints() { grep -E -m3 'ERROR: AddressSanitizer|runtime error:|Gtk-CRITICAL|Gdk-CRITICAL|GLib-CRITICAL|Gtk-WARNING|Gdk-WARNING|GLib-GObject' "$out" || true; }

one_run() {  # DELAY_MS PREPARE
  local delay=$1 prepare=$2 what
  what="delay ${delay} ms${prepare:+, after typing and a paste}"
  start "$program" >"$out" 2>&1
  local main
  main=$(wait_framed "QuArN Simulator" "the main window") || exit 1
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  if [[ -n $prepare ]]; then
    xdotool type --delay 2 "12"
    printf '%s' "$paste_text" | xclip -selection clipboard
    xdotool key ctrl+v
  fi
  local before
  before=$(shown)
  xdotool key --clearmodifiers alt+h
  menu_open() { [[ $(shown) -gt $before ]]; }
  wait_for menu_open || fail "$what: the Help menu did not open"
  xdotool key a
  sleep "$(printf '0.%03d' "$delay")"
  xdotool key alt+F4
  if ! ended 2; then
    # Still running: the box is up and modal, or it took the keys; either
    # way the program answers and the next close request ends it.
    if has "About Minimal"; then
      xdotool key --window "$(find_windows --name '^About Minimal$')" Return 2>/dev/null || true
      wait_for gone_box || fail "$what: the About box does not answer Return"
    fi
    if ! ended 2; then
      before=$(shown)
      xdotool windowactivate --sync "$main" 2>/dev/null || true
      xdotool key --clearmodifiers alt+h
      wait_for menu_open || fail "$what: the program no longer answers keys (the Help menu did not open)$(complaints | sed 's/^/\n  /')"
      xdotool key Escape
      wmctrl -i -c "$main" || fail "$what: wmctrl could not send the close request"
      ended || fail "$what: the program did not end after a second close request"
    fi
  fi
  [[ $rc -eq 0 ]] || fail "$what: exit code $rc$(complaints | sed 's/^/\n  /')"
  [[ -z $(complaints) ]] || fail "$what: the program reported$(complaints | sed 's/^/\n  /')"
  [[ $(count "QuArN Simulator") -eq 0 && $(count "About Minimal") -eq 0 ]] || fail "$what: windows are left"
}
gone_box() { ! has "About Minimal"; }

for prepare in "" paste; do
  for delay in "${delays[@]}"; do
    one_run "$delay" "$prepare"
  done
done
echo "close_around_about_test: ${#delays[@]} delays twice; every run ended with exit code 0, no report, no window left"
