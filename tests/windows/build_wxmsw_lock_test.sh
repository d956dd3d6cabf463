#!/usr/bin/env bash
# scripts/build-wxmsw one at a time: while a first run holds the lock on its
# cache folder, a second run waits, says so, and once the first has finished
# takes its result, without fetching or building anything itself. Runs in
# a cache of its own (XDG_CACHE_HOME); needs no network.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
fail_lead="FAIL: "
tmp=$(mktemp -d)
# The second run leads a process group of its own, so that a failed check
# takes along whatever it started.
trap '[[ -n ${second:-} ]] && kill -- -"$second" 2>/dev/null; rm -rf "$tmp"' EXIT
export XDG_CACHE_HOME=$tmp
version=$(dpkg-query -W -f='${source:Version}' libwxbase3.2-1) || fail "libwxbase3.2-1 is not installed"
prefix=$tmp/quarn/wxmsw-$version
mkdir -p "$tmp/quarn"

# The first run, as far as the lock goes: this shell holds it.
exec 8>"$prefix.lock"
flock -n 8 || fail "could not take $prefix.lock"
# Without this shell's descriptor of the lock, which would hold it for the second run too.
setsid "$root/scripts/build-wxmsw" >"$tmp/out" 2>"$tmp/err" 8>&- &
second=$!
for _ in $(seq 100); do grep -q "waiting for the build of $prefix" "$tmp/err" && break; sleep 0.1; done
kill -0 "$second" 2>/dev/null || fail "the second run did not wait: $(cat "$tmp/err")"
grep -q "waiting for the build of $prefix" "$tmp/err" || fail "the second run does not say it waits: $(cat "$tmp/err")"
echo "ok: a second run waits for the first"

# The first run completes and lets go.
mkdir -p "$prefix" && touch "$prefix/.complete"
exec 8>&-
wait "$second" || fail "the second run failed: $(cat "$tmp/err")"
second=
[[ $(cat "$tmp/out") == "$prefix" ]] || fail "the second run printed '$(cat "$tmp/out")', want $prefix"
[[ ! -e $prefix.work ]] || fail "the second run started a build of its own"
echo "ok: then it takes the first one's result"
