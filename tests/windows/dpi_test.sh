#!/usr/bin/env bash
# The Windows program under wine at a higher DPI (144, 150 %, where not
# given), on the current X display:
#   dpi_test.sh quarn.exe wininfo.exe [DPI]
# The layout, in pixels at 96 DPI, comes out DPI / 96 times as large, the
# log's 333 px growing half as much and the window with them: the window's
# outer size, a button, the log, the Training Data window, each centred as
# at 96 DPI; the tools still hold their images whole, drawn twice as large
# from 150 %; the log's text grows too.
set -uo pipefail
exe=$(realpath "${1:?usage: dpi_test.sh quarn.exe wininfo.exe [DPI]}")
wininfo=$(realpath "${2:?usage: dpi_test.sh quarn.exe wininfo.exe [DPI]}")
dpi=${3:-144}
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
layout=$(dirname "$0")/../../scripts/layout
trap 'end_prefix' EXIT
new_prefix
three_tries wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  || fail "could not set $dpi DPI"
wineserver -w

# n * dpi / 96, halves rounded up.
scaled() { echo $(((2 * $1 * dpi + 96) / 192)); }
read -r _ _ _ frame_w frame_h < <("$layout" main frame) || fail "no frame in the layout table"
read -r text_log _ _ _ log_h96 < <("$layout" main ID_TEXT_LOG) || fail "no ID_TEXT_LOG in the layout table"
read -r butt_create _ _ create_w create_h < <("$layout" main ID_BUTT_CREATE) || fail "no ID_BUTT_CREATE in the layout table"
toolbar_main=$("$layout" --id main ID_TOOLBAR_MAIN) || fail "no ID_TOOLBAR_MAIN in the layout table"
read -r _ _ _ dialog_w dialog_h < <("$layout" dialog dialog) || fail "no dialog in the layout table"
# The log grows by half as much as the rest, and the window with it.
log_h=$(((log_h96 * (96 + dpi) + 96) / 192))
main_w=$(scaled "$frame_w") main_h=$(($(scaled "$frame_h") - $(scaled "$log_h96") + log_h))

wine "$exe" &
pid=$!
wait_window "QuArN Simulator" >/dev/null || fail "no window titled 'QuArN Simulator'"
want="$(screen_centred "$main_w" "$main_h") $main_w $main_h"
got=$(probe "QuArN Simulator")
[[ $got == "$want" ]] || fail "outer x y w h is '$got' at $dpi DPI, want '$want'"
read -r _ _ bw bh < <(probe "QuArN Simulator" "$butt_create")
[[ "$bw $bh" == "$(scaled "$create_w") $(scaled "$create_h")" ]] \
  || fail "Create Net is $bw x $bh at $dpi DPI, want $(scaled "$create_w") x $(scaled "$create_h")"
read -r _ _ _ lh < <(probe "QuArN Simulator" "$text_log")
[[ $lh == "$log_h" ]] || fail "the log is $lh px tall at $dpi DPI, want $log_h"
echo "ok: 'QuArN Simulator' at $got, Create Net $bw x $bh, log $lh px tall"
# The log's text grows with everything else. Create Net's longest line,
# "Iterations    = 1000", is 20 characters of an 8-point monospace face whose
# advance is 0.6 em, Windows rounding the em (8 * dpi / 72) and the advance
# to whole pixels; its ink up to 15 % less for the bearings of its end
# glyphs. A Courier drawn from bitmaps stays 158 px wide at every DPI.
click_centre "QuArN Simulator" "$butt_create"
read -r lx ly lw lh < <(probe "QuArN Simulator" "$text_log")
# The upper half of the log, clear of its borders and scroll bars.
log_ink() {
  import -window root png:- 2>/dev/null | convert - -crop "$((lw * 3 / 4))x$((lh / 2))+$((lx + 4))+$((ly + 4))" \
    +repage -fuzz 30% -trim -format '%w %h\n' info: 2>/dev/null
}
has_ink() { read -r ink_w ink_h < <(log_ink) && ((ink_h > 20)); }
wait_for has_ink || fail "no text in the log after Create Net"
em=$(((8 * dpi + 36) / 72))
text_w=$((20 * ((6 * em + 5) / 10)))
((ink_w <= text_w && ink_w >= text_w * 85 / 100)) \
  || fail "the log's text is $ink_w px wide at $dpi DPI, want $((text_w * 85 / 100))..$text_w"
echo "ok: the log's longest line $ink_w px wide (at most $text_w)"
# QUARN_DPI_SHOT=file.png keeps a picture of the main window.
if [[ -n ${QUARN_DPI_SHOT:-} ]]; then
  read -r x y w h <<<"$got"
  import -window root -crop "${w}x${h}+$x+$y" +repage "$QUARN_DPI_SHOT"
fi

read -r tx ty _ _ < <(probe "QuArN Simulator" "$toolbar_main") || fail "no tool bar"
read -r tw th < <(probe "QuArN Simulator" "$toolbar_main" buttons) || fail "no tool size"
# The tools hold their 16-pixel images whole: 23 x 22 as at 96 DPI, or larger;
# from 150 % the images are twice as large, and the tools 16 px more.
if ((dpi >= 144)); then
  ((tw >= 39 && th >= 38)) || fail "tools are $tw x $th at $dpi DPI, too small for images of 32 px"
fi
((tw >= 23 && th >= 22)) || fail "tools are $tw x $th at $dpi DPI, too small for their images"
echo "ok: tools $tw x $th"
click_at $((tx + 2 * tw + tw / 2)) $((ty + th / 2))
wait_window "Training Data" >/dev/null || fail "no 'Training Data' window after the third tool"
read -r mx my mw mh <<<"$got"
dw=$(scaled "$dialog_w") dh=$(scaled "$dialog_h")
want_dialog="$((mx + (mw - dw) / 2)) $((my + (mh - dh) / 2)) $dw $dh"
dialog=$(probe "Training Data")
[[ $dialog == "$want_dialog" ]] || fail "Training Data at '$dialog' at $dpi DPI, want '$want_dialog'"
echo "ok: Training Data at $dialog"

wmctrl -c 'QuArN Simulator'
wait_exit "$pid" || fail "still running 10 s after the close request"
[[ $rc -eq 0 ]] || fail "exit status $rc"
