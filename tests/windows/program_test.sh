#!/usr/bin/env bash
# The Windows program under wine, on the current X display:
#   program_test.sh quarn.exe wininfo.exe
# It starts with its window titled "QuArN Simulator", at its outer size with
# Windows' own decoration and centred, every control where the layout
# (tests/layout/designed_layout.txt) puts it; Create Net's six
# lines reach the log byte for byte (read back through the clipboard); the New
# Training Data tool opens a "Training Data" window centred over it; a close
# request ends the program with exit status 0 and takes the Training Data
# window with it; Help > About opens the About box and Enter closes it; File > Exit
# ends the program the same way; a pasted text keeps its first line and
# 4096 characters at most.
set -uo pipefail
exe=$(realpath "${1:?usage: program_test.sh quarn.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: program_test.sh quarn.exe wininfo.exe}")
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
layout=$(dirname "$0")/../../scripts/layout
trap 'end_prefix' EXIT
new_prefix

# The controls driven below, by name.
butt_create=$("$layout" --id main ID_BUTT_CREATE) || fail "no ID_BUTT_CREATE in the layout table"
text_log=$("$layout" --id main ID_TEXT_LOG) || fail "no ID_TEXT_LOG in the layout table"
toolbar_main=$("$layout" --id main ID_TOOLBAR_MAIN) || fail "no ID_TOOLBAR_MAIN in the layout table"
edit_inputlayers=$("$layout" --id main ID_EDIT_INPUTLAYERS) || fail "no ID_EDIT_INPUTLAYERS in the layout table"

# Switches a command-line parser would act on change nothing.
wine "$exe" --help -v &
pid=$!
xid=$(wait_window "QuArN Simulator") || fail "no window titled 'QuArN Simulator'"

read -r _ _ _ main_w main_h < <("$layout" main frame) || fail "no frame in the layout table"
want="$(screen_centred "$main_w" "$main_h") $main_w $main_h"
got=$(probe "QuArN Simulator")
[[ $got == "$want" ]] || fail "outer x y w h is '$got' (Windows' view), want '$want'"
xgot=$(xwininfo -id "$xid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}')
[[ $xgot == "$want" ]] || fail "outer x y w h is '$xgot' on the X display, want '$want'"
echo "ok: 'QuArN Simulator' at $got"

# Controls where the layout puts them inside the panel, by id: x y w h.
read -r panel _ < <("$layout" main panel) || fail "no panel in the layout table"
read -r px py _ _ < <(probe "QuArN Simulator" "$panel") || fail "no panel"
controls=$("$layout" main label field log button) || fail "no controls in the layout table"
while read -r id x y w h; do
  control=$(probe "QuArN Simulator" "$id") || fail "no control $id"
  [[ $control == "$((px + x)) $((py + y)) $w $h" ]] \
    || fail "control $id at '$control', want '$((px + x)) $((py + y)) $w $h' (panel at $px $py)"
done <<<"$controls"
echo "ok: labels, fields, buttons and log at their places and sizes"

# Create Net, then everything in the log to the clipboard.
click_centre "QuArN Simulator" "$butt_create"
click_centre "QuArN Simulator" "$text_log"
printf 'none' | xclip -selection clipboard
# What it appends: "Pressed Create", then each field's label, padded to the
# longest of theirs, " = " and the field's initial text.
fields=$("$layout" --labelled main field) || fail "no labelled fields in the layout table"
width=0
while IFS=$'\t' read -r label _; do ((${#label} > width)) && width=${#label}; done <<<"$fields"
expected=$'Pressed Create\n'
while IFS=$'\t' read -r label text; do
  expected+=$(printf '%-*s = %s' "$width" "$label" "$text")$'\n'
done <<<"$fields"
copied() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.2
  log=$(xclip -o -selection clipboard | od -An -c)
  [[ $log == "$(printf '%s' "$expected" | od -An -c)" ]]
}
wait_for copied || fail "the log holds, as od -c prints it:
$log
want:
$(printf '%s' "$expected" | od -An -c)"
echo "ok: Create Net's six lines read back from the log byte for byte"

# The third tool of the tool bar opens a Training Data window.
read -r tx ty _ _ < <(probe "QuArN Simulator" "$toolbar_main") || fail "no tool bar"
read -r bw bh < <(probe "QuArN Simulator" "$toolbar_main" buttons) || fail "no tool size"
click_at $((tx + 2 * bw + bw / 2)) $((ty + bh / 2))
wait_window "Training Data" >/dev/null || fail "no 'Training Data' window after the third tool"
read -r mx my _ _ <<<"$got"
read -r _ _ _ dialog_w dialog_h < <("$layout" dialog dialog) || fail "no dialog in the layout table"
want_dialog="$((mx + (main_w - dialog_w) / 2)) $((my + (main_h - dialog_h) / 2)) $dialog_w $dialog_h"
dialog=$(probe "Training Data")
[[ $dialog == "$want_dialog" ]] || fail "Training Data at '$dialog', want '$want_dialog'"
echo "ok: the New Training Data tool opened 'Training Data' at $dialog"

# A window manager's close request for the main window.
wmctrl -i -c "$xid" || fail "wmctrl could not ask the window to close"
wait_exit "$pid" || fail "still running 10 s after the close request"
pid=
[[ $rc -eq 0 ]] || fail "exit status $rc"
probe "Training Data" >/dev/null && fail "the Training Data window outlived the main window"
echo "ok: closed by a close request, exit status 0"

# File > Exit from the keyboard ends it the same way.
wine "$exe" &
pid=$!
wait_window "QuArN Simulator" >/dev/null || fail "no window titled 'QuArN Simulator' the second time"
click_centre "QuArN Simulator" "$edit_inputlayers"
# pick MENU ITEM: opens a menu with its Alt key and, once its window shows, picks an item.
shown() { "$find_windows" --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
pick() {
  local before
  before=$(shown)
  xdotool key --clearmodifiers "alt+$1"
  menu_open() { [[ $(shown) -gt $before ]]; }
  wait_for menu_open || fail "the menu of alt+$1 did not open"
  xdotool key --clearmodifiers "$2"
}
# A field holds one line of 4096 characters at most: a pasted text goes in
# up to its first line break, a longer one as far as the field takes it.
# Read back through the clipboard.
paste_read() {
  printf '%s' "$1" | xclip -selection clipboard
  key ctrl+a
  key ctrl+v
  printf 'none' | xclip -selection clipboard
  key ctrl+a
  key ctrl+c
  sleep 0.5
  xclip -o -selection clipboard
}
[[ $(paste_read $'1\r\n2\r3') == 1 ]] || fail "a pasted '1\\r\\n2\\r3' left '$(xclip -o -selection clipboard)' in Input Layers"
long=$(head -c 6000 /dev/zero | tr '\0' 7)
held=$(paste_read "$long")
[[ $held == "${long:0:4096}" ]] || fail "6000 characters pasted left ${#held} in Input Layers, expected 4096"
echo "ok: pasted line breaks cut the text there; 6000 characters pasted left 4096"
# Help > About from the keyboard shows the About box; Enter closes it and the program goes on.
pick h a
wait_window "About Minimal" >/dev/null || fail "no 'About Minimal' box after Help > About"
about=$(probe "About Minimal")
# Centred over the main window, to the pixel that odd sizes allow.
read -r ax ay aw ah <<<"$about"
read -r mx my _ _ < <(probe "QuArN Simulator")
(( ${ax:-0} > 0 && $(( 2 * (ax - mx) + aw - main_w )) ** 2 <= 1 && $(( 2 * (ay - my) + ah - main_h )) ** 2 <= 1 )) \
  || fail "'About Minimal' at '$about' is not centred over the main window at $mx $my"
# The window manager's close for the main window meanwhile: Windows leaves
# the main window, which the box disables, alone; the box stays, and the
# program answers it and then File > Exit.
wmctrl -i -c "$("$find_windows" --onlyvisible --name '^QuArN Simulator$' | head -n1)" \
  || fail "wmctrl could not send the close request"
sleep 1
probe "About Minimal" >/dev/null || fail "the About box went with a close request for the main window"
xdotool key --clearmodifiers Return
closed() { ! probe "About Minimal" >/dev/null; }
wait_for closed || fail "the About box is still open after Enter"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the About box"
echo "ok: Help > About opened 'About Minimal' at $about; it stayed through a close request; Enter closed it"
click_centre "QuArN Simulator" "$edit_inputlayers"
pick f x
wait_exit "$pid" || fail "still running 10 s after File > Exit"
pid=
[[ $rc -eq 0 ]] || fail "exit status $rc after File > Exit"
echo "ok: File > Exit, exit status 0"
