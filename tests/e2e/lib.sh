# Shared by the end-to-end scripts: polling and window counting on the display.

wait_for() {  # wait_for CONDITION... ; polls for up to 10 s
  for _ in $(seq 400); do "$@" && return 0; sleep 0.025; done
  return 1
}
find_windows() { "$(dirname "${BASH_SOURCE[0]}")/../../scripts/find-windows" "$@"; }
count() { find_windows --name "^$1\$" 2>/dev/null | wc -l; }
