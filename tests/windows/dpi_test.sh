#!/usr/bin/env bash
# The Windows program under wine at 144 DPI (150 %), on the current X display:
#   dpi_test.sh quarn.exe wininfo.exe
# The layout, in pixels at 96 DPI, comes out one and a half times as large:
# the window's outer size, a button, the Training Data window, each centred
# as at 96 DPI; the tools still hold their images whole.
set -uo pipefail
exe=$(realpath "${1:?usage: dpi_test.sh quarn.exe wininfo.exe}")
wininfo=$(realpath "${2:?usage: dpi_test.sh quarn.exe wininfo.exe}")
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
trap 'end_prefix' EXIT
new_prefix
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 \
  || fail "could not set 144 DPI"
wineserver -w

# n * 1.5, halves rounded up.
x15() { echo $(((3 * $1 + 1) / 2)); }

wine "$exe" &
pid=$!
wait_window "QuArN Simulator" >/dev/null || fail "no window titled 'QuArN Simulator'"
want="$(screen_centred "$(x15 395)" "$(x15 593)") $(x15 395) $(x15 593)"
got=$(probe "QuArN Simulator")
[[ $got == "$want" ]] || fail "outer x y w h is '$got' at 144 DPI, want '$want'"
read -r _ _ bw bh < <(probe "QuArN Simulator" 1032)
[[ "$bw $bh" == "$(x15 91) $(x15 25)" ]] || fail "Create Net is $bw x $bh at 144 DPI, want $(x15 91) x $(x15 25)"
echo "ok: 'QuArN Simulator' at $got, Create Net $bw x $bh"
# QUARN_DPI_SHOT=file.png keeps a picture of the main window.
if [[ -n ${QUARN_DPI_SHOT:-} ]]; then
  read -r x y w h <<<"$got"
  import -window root -crop "${w}x${h}+$x+$y" +repage "$QUARN_DPI_SHOT"
fi

read -r tx ty _ _ < <(probe "QuArN Simulator" 1007) || fail "no tool bar"
read -r tw th < <(probe "QuArN Simulator" 1007 buttons) || fail "no tool size"
# The tools hold their 16-pixel images whole: 23 x 22 as at 96 DPI, or larger.
((tw >= 23 && th >= 22)) || fail "tools are $tw x $th at 144 DPI, too small for their images"
echo "ok: tools $tw x $th"
click_at $((tx + 2 * tw + tw / 2)) $((ty + th / 2))
wait_window "Training Data" >/dev/null || fail "no 'Training Data' window after the third tool"
read -r mx my mw mh <<<"$got"
dw=$(x15 306) dh=$(x15 500)
want_dialog="$((mx + (mw - dw) / 2)) $((my + (mh - dh) / 2)) $dw $dh"
dialog=$(probe "Training Data")
[[ $dialog == "$want_dialog" ]] || fail "Training Data at '$dialog' at 144 DPI, want '$want_dialog'"
echo "ok: Training Data at $dialog"

wmctrl -c 'QuArN Simulator'
wait_exit "$pid" || fail "still running 10 s after the close request"
[[ $rc -eq 0 ]] || fail "exit status $rc"
