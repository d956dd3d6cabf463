#!/usr/bin/env bash
# The program's options, answered with no display at all (DISPLAY and
# WAYLAND_DISPLAY unset): the usage and the version on stdout with status 0,
# an unknown option named on stderr with status 2, nothing on the other
# stream; stdout that cannot be written is status 1. Before this, the
# toolkit's "Unable to initialize GTK+" with status 255 came first.
#   options_test.sh path/to/quarn VERSION
set -uo pipefail
quarn=${1:?usage: options_test.sh path/to/quarn VERSION}
version=${2:?usage: options_test.sh path/to/quarn VERSION}
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
fail_lead="FAIL: "
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

usage_line='^Usage: quarn \[--help \| --version\]$'
version_line="^quarn \(QuArN Simulator\) ${version//./\\.}$"
unknown_line="^quarn: unknown option '(.*)'$"
# Arguments | status | stdout's first line | stderr's first line (- for nothing)
while IFS='|' read -r args want out_re err_re; do
  read -r -a argv <<<"$args"
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$quarn" "${argv[@]}" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [[ $rc -eq $want ]] || fail "quarn $args: status $rc, want $want; stderr: $(head -c 300 "$tmp/err")"
  for stream in out err; do
    re=${out_re}; [[ $stream == err ]] && re=${err_re}
    if [[ $re == - ]]; then
      [[ ! -s $tmp/$stream ]] || fail "quarn $args printed on std$stream: $(head -c 300 "$tmp/$stream")"
    else
      re=${re/USAGE/$usage_line} re=${re/VERSION/$version_line} re=${re/UNKNOWN/$unknown_line}
      [[ $(head -n1 "$tmp/$stream") =~ $re ]] \
        || fail "quarn $args: std$stream begins '$(head -n1 "$tmp/$stream")', want /$re/"
    fi
  done
  echo "ok: quarn $args: status $rc"
done <<'TABLE'
--help|0|USAGE|-
-h|0|USAGE|-
--version|0|VERSION|-
--version --help|0|VERSION|-
some-file --help|0|USAGE|-
--verbose|2|-|UNKNOWN
-v --help|2|-|UNKNOWN
--help=all|2|-|UNKNOWN
--display=:0|2|-|UNKNOWN
TABLE

# The unknown option is named, and the way to the usage shown.
env -u DISPLAY "$quarn" --frobnicate 2>"$tmp/err" >/dev/null
[[ $(cat "$tmp/err") == "quarn: unknown option '--frobnicate'
Try 'quarn --help' for more information." ]] || fail "unknown option's message: $(cat "$tmp/err")"
# The usage lists both options.
env -u DISPLAY "$quarn" --help >"$tmp/out"
grep -q -- '-h, --help' "$tmp/out" && grep -q -- '--version' "$tmp/out" || fail "the usage lacks an option: $(cat "$tmp/out")"
echo "ok: the unknown option is named; the usage lists -h, --help and --version"

# A full disk is an error, not a silent success.
if [[ -w /dev/full ]]; then
  env -u DISPLAY "$quarn" --version >/dev/full 2>/dev/null
  rc=$?
  [[ $rc -eq 1 ]] || fail "quarn --version >/dev/full: status $rc, want 1"
  echo "ok: quarn --version >/dev/full: status 1"
fi
