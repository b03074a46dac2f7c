# CPU time the program uses while it waits for a key in a real terminal (tmux):
# at its first wait in an empty directory (a message box), and on the main screen
# of the sample database when the build made one, and how often it woke. Reads the process's CPU time
# from /proc before and after the wait.
# Usage: bash bench/idle_cpu.sh <zub98dos> [build dir] [seconds, default 10]
set -u
program=$(realpath "$1")
build=${2:-}
seconds=${3:-10}
ZT_ROWS=50
. "$(dirname "$0")/../tests/e2e/lib/tmux.sh"

work=$(mktemp -d)
trap 'zt_kill; rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/temp"

# CPU time of a process in nanoseconds: the scheduler's exact count where the
# kernel keeps one, else user + system time in clock ticks.
cpu_ns() {
  if [ -r "/proc/$1/schedstat" ]; then
    awk '{ print $1 }' "/proc/$1/schedstat"
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$1/stat"
  fi
}

# Times a process has been switched out (it slept or was preempted): each wake-up
# of an idle process is one.
switches() {
  awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"
}

# measure NAME DIR TEXT: starts the program in DIR, waits until TEXT shows, and
# reports the CPU time of the next `seconds` seconds.
measure() {
  local name=$1 dir=$2 text=$3 pid before after start end
  zt_start "$dir" "exec '$program'" "TEMP=$work/temp" "TMP=$work/temp" || zt_fail "tmux did not start"
  zt_wait_for "$text" 20 || zt_fail "$name: the program did not reach its wait"
  pid=$(zt_pane_pid)
  sleep 1  # let start-up settle
  before=$(cpu_ns "$pid")
  woken=$(switches "$pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(cpu_ns "$pid")
  woken=$(( $(switches "$pid") - woken ))
  end=$(date +%s.%N)
  awk -v name="$name" -v ns=$((after - before)) -v s="$start" -v e="$end" -v w="$woken" 'BEGIN {
    cpu = ns / 1e9; wall = e - s
    printf "%s: %.3f s CPU in %.1f s = %.2f %% of one core, %.1f wake-ups a second\n",
           name, cpu, wall, 100 * cpu / wall, w / wall
  }'
  zt_kill
}

measure "waiting in a message box" "$work/empty" "Press any key"
if [ -n "$build" ] && [ -d "$build/sample" ]; then
  measure "waiting on the main screen" "$(realpath "$build/sample")" "System:"
fi
