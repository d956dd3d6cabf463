#!/usr/bin/env bash
# Shared by the end-to-end scripts and the screenshots: the program started
# and its end, its windows found, counted, framed and measured on the display.
# Built on scripts/lib.sh (fail, wait_for: 10 s, wait_exit).
e2e_scripts=$(cd "${BASH_SOURCE[0]%/*}/../../scripts" && pwd)
# shellcheck source=../../scripts/lib.sh
. "$e2e_scripts/lib.sh"

# start PROGRAM [ARG...]: runs it in the background, its process id in pid;
# should the script end first, its EXIT trap stops the program.
start() {
  "$@" &
  pid=$!
  trap stop EXIT
}
stop() { [[ -z ${pid:-} ]] || kill "$pid" 2>/dev/null || true; }
gone() { ! kill -0 "$pid" 2>/dev/null; }
# ended [SECONDS=10]: waits for the program to end by itself; its exit status in rc.
ended() {
  wait_exit "$pid" "${1:-10}" || return 1
  pid=
}

find_windows() { "$e2e_scripts/find-windows" "$@"; }
count() { find_windows --name "^$1\$" 2>/dev/null | wc -l; }
has() { [[ $(count "$1") -eq 1 ]]; }
# first_window TITLE [SECONDS=10]: the id of the first window with that title,
# once there is one; nothing when none came.
first_window() { timeout "${2:-10}" "$e2e_scripts/find-windows" --sync --name "^$1\$" | head -n1; }

# framed ID: the window manager has framed the window and said so.
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
# wait_framed TITLE WHAT: waits for the one window with that title and its
# frame, and prints its id; fails, calling it WHAT, when either does not come.
wait_framed() {
  local id
  wait_for has "$1" || fail "$2 did not appear"
  id=$(find_windows --name "^$1\$")
  wait_for framed "$id" || fail "the window manager did not frame $2"
  echo "$id"
}

# outer ID: the outer rectangle "x y w h", from the client window's place and
# the frame extents; status 1 before the window manager tells them.
outer() {
  local ext l r t b x y w h
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
  [[ $ext =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || return 1
  IFS=, read -r l r t b <<<"$ext"
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}')
  [[ -n $h ]] || return 1
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
# corner ID: the outer top-left corner "x y".
corner() {
  local x y
  read -r x y _ < <(outer "$1") && echo "$x $y"
}
