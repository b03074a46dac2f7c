# The measurement the idle CPU benchmarks share. Source it, then call
# idle_measure NAME PID SECONDS: after a second for the screen to settle, the CPU
# time process PID uses in the next SECONDS seconds and how often it woke.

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

idle_measure() {
  local name=$1 pid=$2 seconds=$3 before after woken start end
  sleep 1  # let the screen settle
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
}
