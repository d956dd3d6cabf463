#!/usr/bin/env bash
# Checks a generated icon pixel by pixel against the XPM it was made from:
#   check-icon.sh IMAGE.xpm ICON.png|ICON.svg SCALE
# Each XPM pixel must be a SCALE x SCALE block of the same colour in the PNG,
# fully transparent where the XPM says None and fully opaque elsewhere. An SVG
# is first drawn by librsvg (as desktops draw it) at SCALE times its own size.
# ImageMagick decodes the PNG, so the check shares no code with the writer.
set -euo pipefail
# shellcheck source=../scripts/lib.sh
. "$(dirname "$0")/../scripts/lib.sh"
xpm=$1 icon=$2 scale=$3
png=$icon
if [[ "$icon" == *.svg ]]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  png=$tmp/drawn.png
  rsvg-convert --zoom "$scale" -o "$png" "$icon"
fi

# The XPM scaled up: a "size W H" line, then "x,y RRGGBBAA" or "x,y none".
expected=$(awk -v s="$scale" '
  function fail(msg) { print "check-icon: " msg > "/dev/stderr"; bad = 1; exit 1 }
  match($0, /"[^"]*"/) {
    str = substr($0, RSTART + 1, RLENGTH - 2)
    if (n == 0) {
      split(str, v, " "); w = v[1]; h = v[2]; nc = v[3]; cpp = v[4]
      print "size", w * s, h * s
    } else if (n <= nc) {
      key = substr(str, 1, cpp)
      if (!match(substr(str, cpp + 1), /[ \t]c[ \t]+[^ \t]+/)) fail("bad colour line: " str)
      col = substr(str, cpp + 1 + RSTART, RLENGTH - 1); sub(/^c[ \t]+/, "", col)
      if (tolower(col) == "none") colour[key] = "none"
      else if (col ~ /^#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$/)
        colour[key] = toupper(substr(col, 2)) "FF"
      else fail("unsupported colour: " col)
    } else if (n - nc - 1 < h) {
      y = n - nc - 1
      # Characters beyond width * cpp are not pixels.
      for (x = 0; x < w; x++) {
        k = substr(str, x * cpp + 1, cpp)
        if (!(k in colour)) fail("unknown key \"" k "\" in row " y)
        for (dy = 0; dy < s; dy++) for (dx = 0; dx < s; dx++)
          print (x * s + dx) "," (y * s + dy), colour[k]
      }
      rows++
    }
    n++
  }
  END { if (!bad && rows != h) fail("expected " h " rows, found " rows) }
' "$xpm")

want_size=$(head -n1 <<<"$expected")
got_size=$(identify -format 'size %w %h %m' "$png")
[[ "$got_size" == "$want_size PNG" ]] || fail "$icon: want '$want_size PNG', got '$got_size'"

# ImageMagick prints "x,y: (...)  #RRGGBB[AA]  name"; alpha 0 means transparent.
got=$(convert "$png" -depth 8 txt:- | awk '
  /^[0-9]/ {
    xy = $1; sub(/:$/, "", xy)
    hex = ""; for (i = 2; i <= NF; i++) if ($i ~ /^#/) { hex = toupper(substr($i, 2)); break }
    if (length(hex) == 6) hex = hex "FF"
    print xy, (substr(hex, 7, 2) == "00" ? "none" : hex)
  }' | sort)
want=$(tail -n +2 <<<"$expected" | sort)

if [[ "$got" != "$want" ]]; then
  echo "check-icon: $icon differs from $xpm (scale $scale); first differences (< want, > got):" >&2
  diff <(echo "$want") <(echo "$got") | head -n 20 >&2 || true
  exit 1
fi
echo "check-icon: $icon matches $xpm at scale $scale ($(wc -l <<<"$want") pixels)"
