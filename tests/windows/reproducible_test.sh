#!/usr/bin/env bash
# Two builds of the last commit, from clones at two different paths, one
# after the other, each with the README's commands as a user types them
# (`make windows`, then `make windows-package`, no SOURCE_DATE_EPOCH of
# the caller's), give byte for byte the same quarn.exe and quarn-setup.exe:
#   reproducible_test.sh [FIRST]
# FIRST, the build-windows folder of a first such build (scripts/ci-windows-build),
# takes the place of the first clone's, so that only the second is built.
# quarn.exe names neither clone nor the wxMSW cache, and its time stamp is
# the last commit's time, which the Makefile takes for SOURCE_DATE_EPOCH.
# Where they differ, diffoscope says how (cmp -l without it).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
fail_lead="FAIL: "
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset SOURCE_DATE_EPOCH
last_commit=$(git -C "$root" log -1 --format=%ct)
wx=$("$root/scripts/build-wxmsw" 2>/dev/null) || wx=${XDG_CACHE_HOME:-$HOME/.cache}/quarn

clones=("$tmp/a/quarn" "$tmp/second/builder/with-a-longer-path/quarn-simulator")
first=${1:+$(realpath "$1")}
[[ -z $first || -f $first/quarn.exe ]] || fail "no quarn.exe in $first"
for clone in "${clones[@]}"; do
  [[ -n $first && $clone == "${clones[0]}" ]] && continue
  git clone -q "$root" "$clone" || fail "could not clone $root"
  for step in windows windows-package; do
    (cd "$clone" && make "$step") >>"$clone.log" 2>&1 \
      || fail "make $step in $clone:
$(tail -n 20 "$clone.log")"
  done
done
a=${first:-${clones[0]}/build-windows} b=${clones[1]}/build-windows

for f in quarn.exe quarn-setup.exe; do
  cmp -s "$a/$f" "$b/$f" && continue
  if command -v diffoscope >/dev/null; then
    timeout 600 diffoscope --text "$tmp/$f.diff" "$a/$f" "$b/$f" >/dev/null 2>&1
  else
    cmp -l "$a/$f" "$b/$f" >"$tmp/$f.diff"
  fi
  fail "$f differs between the two builds:
$(head -n 60 "$tmp/$f.diff" 2>/dev/null)"
done
echo "ok: quarn.exe and quarn-setup.exe are the same bytes from $a and $b"

for path in "$tmp" "$wx" "$root" "$HOME"; do
  ! grep -q -a -F "$path" "$a/quarn.exe" || fail "quarn.exe holds the path $path"
done
stamp=$(TZ=UTC objdump -p "$a/quarn.exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
want=$(LC_ALL=C TZ=UTC date -d "@$last_commit" '+%a %b %e %H:%M:%S %Y')
[[ $(TZ=UTC LC_ALL=C date -d "$stamp" +%s 2>/dev/null) == "$last_commit" ]] \
  || fail "quarn.exe's time stamp is '$stamp', want $want (the last commit's)"
echo "ok: quarn.exe names no build folder; its time stamp is $want"
