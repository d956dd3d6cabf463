#!/usr/bin/env bash
# quarn-net.exe under wine: trains, saves, tests, runs and shows a net, with
# the exit codes of a usage error, a refused file and a failed read, and a
# net file byte for byte the one the Linux build writes (when given).
#   tests/windows/quarn_net_test.sh QUARN_NET_EXE [LINUX_QUARN_NET]
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=../../scripts/lib.sh
. scripts/lib.sh
fail_lead="quarn_net_test: FAILED: "
exe=$(realpath "$1")
linux=${2:+$(realpath "$2")}
throwaway_wine_prefix
tmp=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX" "$tmp"' EXIT
cd "$tmp"
net() { wine "$exe" "$@" 2>err.txt | tr -d '\r'; }
status() { set +e; wine "$exe" "$@" >/dev/null 2>err.txt; echo $?; set -e; }

printf '4 2 1\n0 0\n0\n0 1\n1\n1 0\n1\n1 1\n0\n' >xor.train
last=$(net train xor.train --hidden 4 --epochs 200 --seed 5 --shuffle --save xor.net --curve xor.svg --quiet)
[[ $last =~ ^epochs\ 200\ train-mse\ [0-9.e+-]+\ seconds\ [0-9]+\.[0-9]{3}$ ]] || fail "train's last line: $last"
grep -q '</svg>' xor.svg || fail "no curve"
[[ $(net test xor.net xor.train) =~ ^mse\ .*classification-errors\ [0-9]+/4\ bit-fail\ [0-9]+/4$ ]] || fail "test"
[[ $(printf '0 1\r\n1,1\r\n' | net run xor.net | wc -l) -eq 2 ]] || fail "run: not two rows"
net info xor.net | grep -qx 'meta trained-on xor.train' || fail "info"
[[ $(net --version) == "quarn-net "* ]] || fail "--version"
echo "ok: train, test, run, info and --version"

printf '1 2 1\n0\n0\n' >broken.train
[[ $(status train broken.train) -eq 2 ]] || fail "a refused file: exit status not 2"
grep -q 'broken.train:2: expected 2 numbers, found 1' err.txt || fail "a refused file: $(cat err.txt)"
[[ $(status train none.train) -eq 3 ]] || fail "a missing file"
[[ $(status train xor.train --epochs -1) -eq 1 ]] || fail "a usage error"
cp xor.net old.net
[[ $(status train xor.train --quiet --save 'Z:\no\such\folder\x.net') -eq 3 ]] || fail "an unwritable folder"
echo "ok: exit codes 1, 2 and 3"

# Saving over a file on Windows replaces it whole.
net train xor.train --hidden 4 --epochs 10 --seed 6 --save xor.net --quiet >/dev/null
cmp -s xor.net old.net && fail "the second save left the first net"
if [[ -n $linux ]]; then
  "$linux" train xor.train --hidden 4 --epochs 200 --seed 5 --shuffle --save linux.net --quiet >/dev/null
  cmp -s old.net linux.net || fail "the net file differs from the Linux build's"
  echo "ok: the same net file as the Linux build"
fi
