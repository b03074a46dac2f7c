# CPU time the program uses while it waits for a key in a real terminal (tmux):
# at its first wait in an empty directory (a message box), and on the main screen
# of the sample database when the build made one, and how often it woke. Reads the process's CPU time
# from /proc before and after the wait.
# Usage: bash bench/idle_cpu.sh <zub98dos> [build dir] [seconds, default 10]
set -u
seconds=${3:-10}
ZT_ROWS=50
. "$(dirname "$0")/../tests/e2e/lib/tmux.sh"
. "$(dirname "$0")/idle_measure.sh"
zt_begin "$1" "${2:-}"
mkdir -p "$work/empty" "$work/temp"

# measure NAME DIR TEXT: starts the program in DIR, waits until TEXT shows, and
# reports the CPU time of the next `seconds` seconds.
measure() {
  local name=$1 dir=$2 text=$3
  zt_start "$dir" "exec '$program'" "TEMP=$work/temp" "TMP=$work/temp" || zt_fail "tmux did not start"
  zt_wait_for "$text" 20 || zt_fail "$name: the program did not reach its wait"
  idle_measure "$name" "$(zt_pane_pid)" "$seconds"
  zt_kill
}

measure "waiting in a message box" "$work/empty" "Press any key"
if [ -n "$build" ] && [ -d "$build/sample" ]; then
  measure "waiting on the main screen" "$(realpath "$build/sample")" "System:"
fi
