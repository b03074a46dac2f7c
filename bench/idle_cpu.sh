# CPU time the program uses while it waits for a key in a real terminal (tmux).
# Starts it where no database is, so it waits at its first question, and reads the
# process's user and system time from /proc before and after the wait.
# Usage: bash bench/idle_cpu.sh <zub98dos> [seconds, default 10]
set -u
program=$(realpath "$1")
seconds=${2:-10}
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

zt_start "$work/empty" "exec '$program'" "TEMP=$work/temp" || zt_fail "tmux did not start"
zt_wait_for "cannot locate the" 10 || zt_fail "the program did not reach its question"
pid=$(zt_pane_pid)
sleep 1  # let start-up settle
before=$(cpu_ns "$pid")
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_ns "$pid")
end=$(date +%s.%N)
awk -v ns=$((after - before)) -v s="$start" -v e="$end" 'BEGIN {
  cpu = ns / 1e9; wall = e - s
  printf "idle wait: %.3f s CPU in %.1f s wall = %.2f %% of one core\n", cpu, wall, 100 * cpu / wall
}'
