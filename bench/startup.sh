#!/usr/bin/env bash
# Start-up against the toolkit's floor, on a private virtual display with a
# window manager: time from exec to the main window being mapped and peak
# resident memory, for quarn and for a bare frame; then the dialog's open time.
# usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../scripts/lib.sh
. "$root/scripts/lib.sh"
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${2:-15}

if [[ -z "${QUARN_STARTUP_ON_DISPLAY:-}" ]]; then
  QUARN_STARTUP_ON_DISPLAY=1 exec "$root/scripts/with-display" "$0" "$build" "$runs"
fi

launch="$build/bench/startup/quarn_launch_and_wait"
measure() {  # title program [args] -> "median_map_ms median_peak_kib"
  local title=$1 out maps=() peaks=()
  shift
  "$launch" "$title" "$@" >/dev/null  # warm the caches
  for _ in $(seq "$runs"); do
    out=$("$launch" "$title" "$@")
    [[ "$out" == *"exit=0" ]] || fail "$*: $out"
    maps+=("$(sed -E 's/.*map_ms=([0-9.]+).*/\1/' <<<"$out")")
    peaks+=("$(sed -E 's/.*peak_kib=([0-9]+).*/\1/' <<<"$out")")
  done
  printf '%s %s\n' \
    "$(printf '%s\n' "${maps[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')" \
    "$(printf '%s\n' "${peaks[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
}

read -r q_ms q_kib < <(measure "QuArN Simulator" "$build/app/quarn")
read -r b_ms b_kib < <(measure "Bare Frame" "$build/bench/startup/quarn_bare_frame")
read -r l_ms l_kib < <(measure "Bare Frame" "$build/bench/startup/quarn_bare_frame" --label)
dialog=$("$build/bench/startup/quarn_dialog_bench")

echo "| program | exec to mapped (median of $runs) | peak RSS (median) |"
echo "|---|---|---|"
echo "| quarn | ${q_ms} ms | ${q_kib} KiB |"
echo "| bare wxFrame | ${b_ms} ms | ${b_kib} KiB |"
echo "| bare wxFrame with one label | ${l_ms} ms | ${l_kib} KiB |"
awk -v a="$q_ms" -v b="$b_ms" -v c="$q_kib" -v d="$b_kib" \
  'BEGIN { printf "| quarn / bare | %.2fx | %.2fx |\n", a / b, c / d }'
echo
echo "Training Data dialog, command to on screen: ${dialog#dialog_ms }"
