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
layout=$(dirname "$0")/../../scripts/layout
trap 'end_prefix' EXIT
new_prefix
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 \
  || fail "could not set 144 DPI"
wineserver -w

# n * 1.5, halves rounded up.
x15() { echo $(((3 * $1 + 1) / 2)); }

read -r _ _ _ main_w main_h < <("$layout" main frame) || fail "no frame in the layout table"
read -r butt_create _ _ create_w create_h < <("$layout" main ID_BUTT_CREATE) || fail "no ID_BUTT_CREATE in the layout table"
toolbar_main=$("$layout" --id main ID_TOOLBAR_MAIN) || fail "no ID_TOOLBAR_MAIN in the layout table"
read -r _ _ _ dialog_w dialog_h < <("$layout" dialog dialog) || fail "no dialog in the layout table"

wine "$exe" &
pid=$!
wait_window "QuArN Simulator" >/dev/null || fail "no window titled 'QuArN Simulator'"
want="$(screen_centred "$(x15 "$main_w")" "$(x15 "$main_h")") $(x15 "$main_w") $(x15 "$main_h")"
got=$(probe "QuArN Simulator")
[[ $got == "$want" ]] || fail "outer x y w h is '$got' at 144 DPI, want '$want'"
read -r _ _ bw bh < <(probe "QuArN Simulator" "$butt_create")
[[ "$bw $bh" == "$(x15 "$create_w") $(x15 "$create_h")" ]] \
  || fail "Create Net is $bw x $bh at 144 DPI, want $(x15 "$create_w") x $(x15 "$create_h")"
echo "ok: 'QuArN Simulator' at $got, Create Net $bw x $bh"
# QUARN_DPI_SHOT=file.png keeps a picture of the main window.
if [[ -n ${QUARN_DPI_SHOT:-} ]]; then
  read -r x y w h <<<"$got"
  import -window root -crop "${w}x${h}+$x+$y" +repage "$QUARN_DPI_SHOT"
fi

read -r tx ty _ _ < <(probe "QuArN Simulator" "$toolbar_main") || fail "no tool bar"
read -r tw th < <(probe "QuArN Simulator" "$toolbar_main" buttons) || fail "no tool size"
# The tools hold their 16-pixel images whole: 23 x 22 as at 96 DPI, or larger.
((tw >= 23 && th >= 22)) || fail "tools are $tw x $th at 144 DPI, too small for their images"
echo "ok: tools $tw x $th"
click_at $((tx + 2 * tw + tw / 2)) $((ty + th / 2))
wait_window "Training Data" >/dev/null || fail "no 'Training Data' window after the third tool"
read -r mx my mw mh <<<"$got"
dw=$(x15 "$dialog_w") dh=$(x15 "$dialog_h")
want_dialog="$((mx + (mw - dw) / 2)) $((my + (mh - dh) / 2)) $dw $dh"
dialog=$(probe "Training Data")
[[ $dialog == "$want_dialog" ]] || fail "Training Data at '$dialog' at 144 DPI, want '$want_dialog'"
echo "ok: Training Data at $dialog"

wmctrl -c 'QuArN Simulator'
wait_exit "$pid" || fail "still running 10 s after the close request"
[[ $rc -eq 0 ]] || fail "exit status $rc"
