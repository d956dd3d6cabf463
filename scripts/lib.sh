#!/usr/bin/env bash
# shellcheck disable=SC2034  # rc, as_root and the settings are the callers'
# Shared by the project's scripts and test scripts: their messages, failing,
# polling, root and throw-away wine prefixes. Sourced, never run:
#   . "$(dirname "$0")/lib.sh"          (from scripts/; tests give their path)
# Builtins only, so that a script run on a bare PATH (install-deps under its
# test) can use it.
#
# Messages begin with the script's file name without ".sh". A script whose
# readers look for another form sets, after sourcing:
#   fail_lead  what fail puts before its message ("NAME: ")
#   say_gap    what say puts before its line (a blank line)

script_name=${0##*/}
script_name=${script_name%.sh}
fail_lead="$script_name: "
say_gap=$'\n'

# fail MESSAGE...: says why on stderr and ends the script with status 1.
fail() { echo "$fail_lead$*" >&2; exit 1; }

# say MESSAGE...: a step's heading on stdout.
say() { printf '%s== %s: %s\n' "$say_gap" "$script_name" "$*"; }

# wait_for CONDITION...: runs the condition until it holds, every poll_pause
# seconds, poll_tries times at the most (400 times 0.025 s: 10 s, unless the
# script sets others); status 1 when it never held.
poll_tries=400 poll_pause=0.025
wait_for() {
  local i
  for ((i = 0; i < poll_tries; i++)); do
    "$@" && return 0
    sleep "$poll_pause"
  done
  return 1
}

# wait_exit PID [SECONDS=10]: waits for that child of ours to end, looking
# every 0.1 s; its exit status is left in rc. Status 1 when it still runs.
wait_exit() {
  local i
  for ((i = 0; i < ${2:-10} * 10; i++)); do
    if ! kill -0 "$1" 2>/dev/null; then
      rc=0
      wait "$1" || rc=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# find_root: as_root becomes the prefix that runs a command as root: nothing
# for root, sudo where it needs no password. Status 1 when there is neither.
find_root() {
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo)
  else
    return 1
  fi
}

# throwaway_wine_prefix: a private wine prefix, quiet, removed with its wine
# processes when the script ends (the script's EXIT trap); nothing of the
# user's is touched.
throwaway_wine_prefix() {
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX WINEDEBUG=-all
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
}

# check_paths WHAT "MACHINE" TESTS...: fails unless the kernel tests, run as
# TESTS... (the binary, perhaps under wine or qemu), run every forward path a
# machine of that kind must run: each row of the table they list
# (--list-paths) whose target and CPU feature are among the words of MACHINE,
# its targets (x86-64, x87) and its CPU's features as /proc/cpuinfo names them.
check_paths() {
  local what=$1 machine=" $2 " name target cpu here must=() missing=()
  shift 2
  while IFS=$'\t' read -r name target cpu here; do
    here=${here%$'\r'}
    [[ $target == any || $machine == *" $target "* ]] || continue
    [[ $cpu == - || $machine == *" $cpu "* ]] || continue
    must+=("$name")
    [[ $here == runs ]] || missing+=("$name ($here)")
  done < <("$@" --list-paths)
  ((${#must[@]})) || fail "$what: no forward paths from $* --list-paths"
  ((${#missing[@]} == 0)) || fail "$what: forward paths a machine of this kind must run, not run: ${missing[*]}"
  echo "$what: runs the forward paths it must: ${must[*]}"
}

# host_cpu: this machine's CPU features, as /proc/cpuinfo names them.
host_cpu() {
  local line
  while read -r line; do
    [[ $line == flags* ]] && { echo "${line#*:}"; return 0; }
  done </proc/cpuinfo
  return 1
}
