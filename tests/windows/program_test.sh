#!/usr/bin/env bash
# The Windows program under wine, on the current X display:
#   program_test.sh quarn.exe wininfo.exe
# It starts with its window titled "QuArN Simulator", 395 x 593 with Windows'
# own decoration and centred, its controls at their places; Create Net's six
# lines reach the log byte for byte (read back through the clipboard); the New
# Training Data tool opens a "Training Data" window centred over it; a close
# request ends the program with exit status 0 and takes the Training Data
# window with it; Help > About opens the About box and Enter closes it; File > Exit
# ends the program the same way.
set -uo pipefail
exe=$(realpath "${1:?usage: program_test.sh quarn.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: program_test.sh quarn.exe wininfo.exe}")
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
trap 'end_prefix' EXIT
new_prefix

# Switches a command-line parser would act on change nothing.
wine "$exe" --help -v &
pid=$!
xid=$(wait_window "QuArN Simulator") || fail "no window titled 'QuArN Simulator'"

want="$(screen_centred 395 593) 395 593"
got=$(probe "QuArN Simulator")
[[ $got == "$want" ]] || fail "outer x y w h is '$got' (Windows' view), want '$want'"
xgot=$(xwininfo -id "$xid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}')
[[ $xgot == "$want" ]] || fail "outer x y w h is '$xgot' on the X display, want '$want'"
echo "ok: 'QuArN Simulator' at $got"

# Controls where the layout puts them inside the panel (1009), by id: x y w h.
read -r px py _ _ < <(probe "QuArN Simulator" 1009) || fail "no panel"
while read -r id x y w h; do
  control=$(probe "QuArN Simulator" "$id") || fail "no control $id"
  [[ $control == "$((px + x)) $((py + y)) $w $h" ]] \
    || fail "control $id at '$control', want '$((px + x)) $((py + y)) $w $h' (panel at $px $py)"
done <<'TABLE'
1010 6 10 64 18
1015 76 3 121 22
1017 76 27 121 21
1020 76 107 121 21
1021 220 3 43 25
1024 268 3 43 25
1025 268 27 43 25
1030 8 159 369 333
1031 4 139 22 17
1032 220 59 91 25
TABLE
echo "ok: labels, fields, buttons and log at their places and sizes"

# Create Net (1032), then everything in the log (1030) to the clipboard.
click_centre "QuArN Simulator" 1032
click_centre "QuArN Simulator" 1030
printf 'none' | xclip -selection clipboard
expected=$'Pressed Create\nInput Layers  = 3\nOutput Layers = 3\nLearning Rate = .1\nBias          = -1\nIterations    = 1000\n'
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

# The third tool of the tool bar (1007) opens a Training Data window.
read -r tx ty _ _ < <(probe "QuArN Simulator" 1007) || fail "no tool bar"
read -r bw bh < <(probe "QuArN Simulator" 1007 buttons) || fail "no tool size"
click_at $((tx + 2 * bw + bw / 2)) $((ty + bh / 2))
wait_window "Training Data" >/dev/null || fail "no 'Training Data' window after the third tool"
read -r mx my _ _ <<<"$got"
want_dialog="$((mx + (395 - 306) / 2)) $((my + (593 - 500) / 2)) 306 500"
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
click_centre "QuArN Simulator" 1015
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
# Help > About from the keyboard shows the About box; Enter closes it and the program goes on.
pick h a
wait_window "About Minimal" >/dev/null || fail "no 'About Minimal' box after Help > About"
about=$(probe "About Minimal")
# Centred over the main window, to the pixel that odd sizes allow.
read -r ax ay aw ah <<<"$about"
read -r mx my _ _ < <(probe "QuArN Simulator")
(( ${ax:-0} > 0 && $(( 2 * (ax - mx) + aw - 395 )) ** 2 <= 1 && $(( 2 * (ay - my) + ah - 593 )) ** 2 <= 1 )) \
  || fail "'About Minimal' at '$about' is not centred over the main window at $mx $my"
xdotool key --clearmodifiers Return
closed() { ! probe "About Minimal" >/dev/null; }
wait_for closed || fail "the About box is still open after Enter"
kill -0 "$pid" 2>/dev/null || fail "the program ended with the About box"
echo "ok: Help > About opened 'About Minimal' at $about; Enter closed it"
click_centre "QuArN Simulator" 1015
pick f x
wait_exit "$pid" || fail "still running 10 s after File > Exit"
pid=
[[ $rc -eq 0 ]] || fail "exit status $rc after File > Exit"
echo "ok: File > Exit, exit status 0"
