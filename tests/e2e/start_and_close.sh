#!/usr/bin/env bash
# Starts the real program with arguments that are not its options (a file
# name, and --help after "--"), which it ignores, on a display with a window manager; checks that its window comes up centred
# at its outer size (tests/layout/designed_layout.txt), that nothing is
# printed, and that a window manager's close request ends it with exit code 0.
set -uo pipefail
quarn=${1:?usage: start_and_close.sh path/to/quarn}
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
fail_lead="FAIL: "
out=$(mktemp) err=$(mktemp)
start "$quarn" some-file -- --help -v >"$out" 2>"$err"
trap 'rm -f "$out" "$err"; stop' EXIT

id=$(first_window "QuArN Simulator")
[[ -n $id ]] || fail "no window titled 'QuArN Simulator'"

read -r sw sh < <(xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
read -r _ _ _ main_w main_h < <("$(dirname "$0")/../../scripts/layout" main frame) || fail "no frame in the layout table"
want="$(((sw - main_w) / 2)) $(((sh - main_h) / 2)) $main_w $main_h"
# The frame settles once the window manager has told its extents.
settled() { got=$(outer "$id") && [[ $got == "$want" ]]; }
wait_for settled
[[ ${got:-} == "$want" ]] || fail "outer x y w h is '${got:-unknown}', want '$want' on a ${sw}x${sh} screen"

wmctrl -i -c "$id" || fail "wmctrl could not ask the window to close"
ended 5 || fail "still running 5 s after the close request"
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ ! -s $out ]] || fail "printed on stdout: $(head -c 500 "$out")"
[[ ! -s $err ]] || fail "printed on stderr: $(head -c 500 "$err")"
echo "ok: window $id at $got, closed by a delete request, exit code 0, nothing printed"
