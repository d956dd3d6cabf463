#!/usr/bin/env bash
# Starts the real program with switches a command-line parser would act on,
# on a display with a window manager; checks that its window comes up centred
# at its outer size (tests/layout/designed_layout.txt), that nothing is
# printed, and that a window manager's close request ends it with exit code 0.
set -uo pipefail
quarn=${1:?usage: start_and_close.sh path/to/quarn}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"; [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$quarn" --help -v --verbose >"$out" 2>"$err" &
pid=$!

id=$(timeout 10 "$(dirname "$0")/../../scripts/find-windows" --sync --name '^QuArN Simulator$' | head -n1)
[[ -n $id ]] || fail "no window titled 'QuArN Simulator'"

# Outer rectangle from the client window's place and the frame extents.
outer() {
  local x y w h ext l r t b
  ext=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [[ $ext =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || return 1
  IFS=, read -r l r t b <<<"$ext"
  eval "$(xwininfo -id "$id" | awk '
    /Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
    /^ *Width:/ {print "w=" $2} /^ *Height:/ {print "h=" $2}')"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
read -r sw sh < <(xwininfo -root | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w, h}')
read -r _ _ _ main_w main_h < <("$(dirname "$0")/../../scripts/layout" main frame) || fail "no frame in the layout table"
want="$(((sw - main_w) / 2)) $(((sh - main_h) / 2)) $main_w $main_h"
# The frame settles once the window manager has told its extents.
for _ in $(seq 100); do
  got=$(outer) && [[ $got == "$want" ]] && break
  sleep 0.05
done
[[ ${got:-} == "$want" ]] || fail "outer x y w h is '${got:-unknown}', want '$want' on a ${sw}x${sh} screen"

wmctrl -i -c "$id" || fail "wmctrl could not ask the window to close"
rc=
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; rc=$?; break; fi
  sleep 0.05
done
[[ -n $rc ]] || fail "still running 5 s after the close request"
pid=
[[ $rc -eq 0 ]] || fail "exit code $rc"
[[ ! -s $out ]] || fail "printed on stdout: $(head -c 500 "$out")"
[[ ! -s $err ]] || fail "printed on stderr: $(head -c 500 "$err")"
echo "ok: window $id at $got, closed by a delete request, exit code 0, nothing printed"
