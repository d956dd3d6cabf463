#!/usr/bin/env bash
# The two readers of the layout table, scripts/layout and
# tests/layout/to_cxx.cmake, against a stand-in table.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/tests/layout"
cp "$root/scripts/layout" "$work/scripts/"
table=$work/tests/layout/designed_layout.txt
cat >"$table" <<'TABLE'
# window identifier id kind font x y w h gtk_w text

main   ID_FRAME      1  frame  -   8  8 300 200 -  A "quoted" \ title
main   ID_LABEL_A   11  label  A   1  2   3   4 -  Two words
main   ID_BUTT_B    12  button -  10 20  30  40 54 B
main   ID_EMPTY     13  log    C   5  6   7   8 -
main   ID_EDIT_A    14  field  -   0  9   9   9 -  a  b
dialog -             1  dialog -   0  0  50  60 -  Dialog
TABLE

failures=0
# arguments | expected output (\n between lines) | status
while IFS='|' read -r args want status; do
  want=$(printf '%b' "$want")
  # shellcheck disable=SC2086  # the arguments split on purpose
  out=$("$work/scripts/layout" $args 2>"$work/err")
  rc=$?
  if [[ $out != "$want" || $rc != "$status" ]]; then
    echo "FAIL: layout $args printed '$out', status $rc; want '$want', $status"
    failures=$((failures + 1))
  fi
  if [[ $status != 0 ]] && [[ ! -s $work/err ]]; then
    echo "FAIL: layout $args failed without saying why"
    failures=$((failures + 1))
  fi
done <<'CASES'
main|1 8 8 300 200\n11 1 2 3 4\n12 10 20 30 40\n13 5 6 7 8\n14 0 9 9 9|0
main frame|1 8 8 300 200|0
dialog dialog|1 0 0 50 60|0
main ID_BUTT_B label|11 1 2 3 4\n12 10 20 30 40|0
--id main ID_BUTT_B|12|0
--id main label button log|11\n12\n13|0
main ID_TYPO||1
main ID_LABEL_A ID_TYPO|11 1 2 3 4|1
dialog ID_LABEL_A||1
elsewhere||1
--labelled main field|Two words\ta  b|0
--labelled main ID_EDIT_A ID_LABEL_A|Two words\ta  b|1
--labelled main ID_BUTT_B||1
CASES

# The C++ rows: ids as enum members, - as the id itself and the desktop's
# font, the GTK width defaulting to the width, the text escaped.
cxx() { cmake -DTABLE="$1" -DOUT="$work/out.inc" -P "$root/tests/layout/to_cxx.cmake" >"$work/err" 2>&1; }
if cxx "$table"; then
  want='QUARN_LAYOUT_ROW(Main, "ID_FRAME", QuarnFrm::ID_FRAME, 1, Frame, Desktop, 8, 8, 300, 200, 300, "A \"quoted\" \\ title")
QUARN_LAYOUT_ROW(Main, "ID_LABEL_A", QuarnFrm::ID_LABEL_A, 11, Label, A, 1, 2, 3, 4, 3, "Two words")
QUARN_LAYOUT_ROW(Main, "ID_BUTT_B", QuarnFrm::ID_BUTT_B, 12, Button, Desktop, 10, 20, 30, 40, 54, "B")
QUARN_LAYOUT_ROW(Main, "ID_EMPTY", QuarnFrm::ID_EMPTY, 13, Log, C, 5, 6, 7, 8, 7, "")
QUARN_LAYOUT_ROW(Main, "ID_EDIT_A", QuarnFrm::ID_EDIT_A, 14, Field, Desktop, 0, 9, 9, 9, 9, "a  b")
QUARN_LAYOUT_ROW(Dialog, "-", 1, 1, Dialog, Desktop, 0, 0, 50, 60, 50, "Dialog")'
  got=$(grep -v '^//' "$work/out.inc")
  [[ $got == "$want" ]] || { echo "FAIL: to_cxx.cmake wrote
$got
want
$want"; failures=$((failures + 1)); }
else
  echo "FAIL: to_cxx.cmake refused the stand-in table: $(cat "$work/err")"
  failures=$((failures + 1))
fi
# Rows out of form stop the build.
while IFS= read -r row; do
  printf '%s\n' "$row" >"$work/bad.txt"
  if cxx "$work/bad.txt"; then
    echo "FAIL: to_cxx.cmake took the row '$row'"
    failures=$((failures + 1))
  fi
done <<'ROWS'
main ID_A 11 label A 1 2 3
other ID_A 11 label A 1 2 3 4 - text
main ID_A x11 label A 1 2 3 4 - text
main ID_A 11 label B 1 2 3 4 - text
main id_a 11 label A 1 2 3 4 - text
main ID_A 11 label A 1 2 3 4 wide text
ROWS

((failures == 0)) && echo "ok: the layout table's readers"
exit $((failures > 0))
