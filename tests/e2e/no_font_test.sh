#!/usr/bin/env bash
# End to end: the program under a fontconfig configuration that names no
# font at all. It must say so in a warning and still open its main window
# at the client size it has with fonts, on the screen.
# Needs a display with a window manager (scripts/with-display).
# Usage: no_font_test.sh PROGRAM
set -euo pipefail
program=${1:?usage: no_font_test.sh PROGRAM}
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

tmp=$(mktemp -d)
trap 'stop; rm -rf "$tmp"' EXIT
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$tmp/cache" >"$tmp/fonts.conf"

FONTCONFIG_FILE=$tmp/fonts.conf start "$program" >/dev/null 2>"$tmp/err"
main=$(wait_framed "QuArN Simulator" "the main window") || exit 1
read -r _ _ w h < <(xwininfo -id "$main" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print 0, 0, w, h}')
read -r x y ow oh < <(outer "$main")
grep -q '^quarn: warning: fontconfig finds no font' "$tmp/err" || fail "no warning; it said: $(cat "$tmp/err")"
[[ "$w $h" == "393 572" ]] || fail "the client area is ${w}x$h, not 393x572"
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
((x >= 0 && y >= 0 && x + ow <= sw && y + oh <= sh)) || fail "the window at $x,$y ${ow}x$oh is not on the ${sw}x$sh screen"
echo "no_font_test: warned, and opened ${w}x$h at $x,$y"
