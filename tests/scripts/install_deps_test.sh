#!/usr/bin/env bash
# The decisions of scripts/install-deps, against stand-ins for dpkg-query,
# apt-get, apt-cache, sudo and id: no root, no network, nothing installed.
# Each case gives a starting state and expects the exact apt calls made (or
# none), the exit status and the first line of the script's own error output.
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Real tools the script uses besides the stand-ins; nothing else is on PATH,
# so a missing sudo is really missing.
mkdir -p "$work/tools" "$work/stubs"
for t in awk mktemp grep tail rm cat sed; do ln -s "$(command -v "$t")" "$work/tools/$t"; done

# State, per case: $work/dpkg (lines "package status"), $work/unknown (packages
# apt does not know), STUB_UID, STUB_SUDO (none | nopasswd | passwd),
# STUB_FAIL (update | install). Calls are logged to $work/log.
cat >"$work/stubs/dpkg-query" <<'STUB'
#!/bin/bash
rc=0
for p in "${@: -$(( $# - 2 ))}"; do
  line=$(grep -m1 "^$p " "$STUB_DIR/dpkg") && echo "$line" || { echo "dpkg-query: no packages found matching $p" >&2; rc=1; }
done
exit $rc
STUB
cat >"$work/stubs/apt-get" <<'STUB'
#!/bin/bash
echo "${STUB_VIA:-}apt-get $*" >>"$STUB_DIR/log"
for a in "$@"; do
  if [[ $a == "${STUB_FAIL:-}" ]]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend" >&2; exit 100
  fi
done
STUB
cat >"$work/stubs/apt-cache" <<'STUB'
#!/bin/bash
! grep -qx "${@: -1}" "$STUB_DIR/unknown"
STUB
cat >"$work/stubs/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
cat >"$work/stubs/sudo" <<'STUB'
#!/bin/bash
[[ $1 == -n ]] && { [[ $STUB_SUDO == nopasswd ]]; exit; }
STUB_VIA="sudo " exec "$@"
STUB
chmod +x "$work/stubs/"*

# The package list is data, not a decision: take the core group from the script.
read -r -a core <<<"$(sed -n '/^  \[core\]="/,/"$/p' "$script" | tr -d '"' | sed 's/\[core\]=//' | tr '\n' ' ')"
(( ${#core[@]} > 5 )) || { echo "could not read the core group from $script"; exit 1; }
opts="-o DPkg::Lock::Timeout=300 -q -y"

failures=0
# run NAME ARGS STATES UNKNOWN UID SUDO FAIL EXPECTED_RC EXPECTED_CALLS EXPECTED_ERR
#   STATES: "pkg status" lines for the core packages; "ALL <status>" sets every one.
run() {
  local name=$1 args=$2 states=$3 unknown=$4 uid=$5 sudo=$6 fail=$7 want_rc=$8 want_calls=$9 want_err=${10}
  local dir=$work/$name
  mkdir -p "$dir"; : >"$dir/log"; printf '%s\n' $unknown >"$dir/unknown"
  if [[ $states == ALL* ]]; then
    for p in "${core[@]}"; do echo "$p ${states#ALL }"; done >"$dir/dpkg"
  else
    printf '%s\n' "$states" >"$dir/dpkg"
  fi
  local path="$work/stubs:$work/tools"
  if [[ $sudo == none ]]; then
    mkdir -p "$work/nosudo"; cp -p "$work/stubs/"{dpkg-query,apt-get,apt-cache,id} "$work/nosudo/"
    path="$work/nosudo:$work/tools"
  fi
  local out rc
  # shellcheck disable=SC2086
  out=$(env -i PATH="$path" STUB_DIR="$dir" STUB_UID="$uid" STUB_SUDO="$sudo" STUB_FAIL="$fail" \
        "$BASH" "$script" $args 2>&1 >/dev/null); rc=$?
  local calls; calls=$(cat "$dir/log")
  local err=${out%%$'\n'*}
  local ok=1
  [[ $rc == "$want_rc" ]] || ok=0
  [[ $calls == "$want_calls" ]] || ok=0
  if [[ -n $want_err ]]; then [[ $err == *"$want_err"* ]] || ok=0; else [[ -z $out ]] || ok=0; fi
  if (( ok )); then
    echo "ok   $name"
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  exit %s (want %s)\n  calls:\n%s\n  want:\n%s\n  stderr: %s\n  want:   %s\n' \
      "$name" "$rc" "$want_rc" "$calls" "$want_calls" "$out" "$want_err"
  fi
}

all=${core[*]}
some_states=$(for p in "${core[@]}"; do [[ $p == xvfb || $p == openbox ]] || echo "$p installed"; done)
half_states=$(for p in "${core[@]}"; do case $p in
  xvfb) echo "$p config-files";; openbox) echo "$p half-installed";; *) echo "$p installed";; esac; done)
trig_states=$(for p in "${core[@]}"; do case $p in
  xvfb) echo "$p triggers-pending";; openbox) echo "$p triggers-awaited";; *) echo "$p installed";; esac; done)
both="apt-get $opts update
apt-get $opts install --no-install-recommends"

#   name                 args           states          unknown  uid  sudo      fail    rc  calls                                        error
run nothing-installed    ""             ""              ""       0    none      ""      0   "$both $all"                                 ""
run some-installed       ""             "$some_states"  ""       0    none      ""      0   "$both xvfb openbox"                         ""
run half-installed       ""             "$half_states"  ""       0    none      ""      0   "$both xvfb openbox"                         ""
run triggers-pending     ""             "$trig_states"  ""       0    none      ""      0   ""                                           ""
run all-installed        ""             "ALL installed" ""       0    none      ""      0   ""                                           ""
run all-installed-user   ""             "ALL installed" ""       1000 none      ""      0   ""                                           ""
run through-sudo         ""             "$some_states"  ""       1000 nopasswd  ""      0   "sudo $(sed -n 1p <<<"$both")
sudo $(sed -n 2p <<<"$both") xvfb openbox"                                                                                                 ""
run sudo-wants-password  ""             "$some_states"  ""       1000 passwd    ""      1   ""   "need root or password-less sudo to install: xvfb openbox"
run no-sudo-at-all       ""             "$some_states"  ""       1000 none      ""      1   ""   "need root or password-less sudo to install: xvfb openbox"
run update-fails         ""             "$some_states"  ""       0    none      update  1   "$(sed -n 1p <<<"$both")"                    "apt-get update failed: E: Could not get lock"
run install-fails        ""             "$some_states"  ""       0    none      install 1   "$both xvfb openbox"                         "apt-get install xvfb openbox failed: E: Could not get lock"
run unknown-package      ""             "$some_states"  "openbox" 0   none      ""      1   "$(sed -n 1p <<<"$both")"                    "apt knows no package openbox"
run extra-group          "fresh-machine" "ALL installed" ""      0    none      ""      0   "$both mmdebstrap util-linux ca-certificates" ""
run unknown-group        "nonesuch"     "ALL installed" ""       0    none      ""      1   ""                                           "no group 'nonesuch'"

(( failures == 0 )) || { echo "$failures case(s) failed"; exit 1; }
