#!/usr/bin/env bash
# scripts/find-windows against a stand-in xdotool that ends its first N walks
# with the X error a window going away mid-walk gives, then answers.
set -uo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/find-windows
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/xdotool" <<'STUB'
#!/bin/bash
n=$(($(cat "$STUB_DIR/calls" 2>/dev/null || echo 0) + 1))
echo "$n" >"$STUB_DIR/calls"
if (( n <= STUB_ERRORS )); then
  echo 12582913  # a partial walk may already have printed some
  printf 'X Error of failed request:  BadWindow (invalid Window parameter)\n  Major opcode of failed request:  20 (X_GetProperty)\n' >&2
  exit 1
fi
[[ -n $STUB_IDS ]] || exit 1
printf '%s\n' $STUB_IDS
STUB
chmod +x "$work/xdotool"

failures=0
# errors before the answer | ids the answer holds | expected output (\n between lines) | status | calls
while IFS='|' read -r errors ids want status calls; do
  want=$(printf '%b' "$want")
  rm -f "$work/calls"
  out=$(STUB_DIR=$work STUB_ERRORS=$errors STUB_IDS=$ids PATH="$work:$PATH" "$script" --name x 2>"$work/err")
  rc=$?
  got_calls=$(cat "$work/calls")
  if [[ $out != "$want" || $rc != "$status" || $got_calls != "$calls" ]]; then
    echo "FAIL: $errors error(s), ids '$ids': printed '$out', status $rc after $got_calls call(s); want '$want', $status, $calls"
    failures=$((failures + 1))
  fi
  if (( errors >= 50 )) && ! grep -q '^X Error' "$work/err"; then
    echo "FAIL: a walk that never completes does not show xdotool's error"
    failures=$((failures + 1))
  fi
done <<'CASES'
0|4194305|4194305|0|1
0|||1|1
1|4194305 4194333|4194305\n4194333|0|2
3|||1|4
50|||1|50
CASES
(( failures == 0 )) && echo "ok: find-windows"
exit $(( failures > 0 ))
