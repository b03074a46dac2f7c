# CPU time the program uses while it waits for a key in its window, on an X
# server of its own (Xvfb): on the main screen of the sample database (no
# cursor, nothing blinking) and in the box that asks for the words of a search
# (a blinking cursor), and how often it woke. Reads the process's CPU time from
# /proc before and after the wait.
# Usage: bash bench/idle_cpu_window.sh <zub98dos> <build dir> [seconds, default 10]
set -u
program=$(realpath "$1")
build=$(realpath "$2")
seconds=${3:-10}
for tool in Xvfb xdotool xwd; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
[ -f "$build/sample/zub98dos.zbm" ] || { echo "SKIP: no sample database in $build/sample"; exit 0; }
font=$build/sample-font/zub98dos.fnt

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")

cp -r "$build/sample" "$work/db"
mkdir "$work/temp"
(cd "$work/db" && exec env TEMP="$work/temp" "$program" --window --scale 1 \
   </dev/null >/dev/null 2>"$work/stderr") &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^ZUB98-DOS$' | head -1)
[ -n "$window" ] || fail "no window titled ZUB98-DOS"
xdotool windowfocus --sync "$window"

screen_text() {
  xwd -id "$window" -silent >"$work/shot.xwd" &&
    "$build/tests/xwd_to_png" "$work/shot.xwd" "$work/shot.png" &&
    "$build/tests/picture_text" "$work/shot.png" "$font"
}
wait_for() {  # TEXT [SECONDS]
  for _ in $(seq $((${2:-10} * 5))); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
# Times the process was switched out: each wake-up of an idle process is one.
switches() { awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }

# measure NAME: the CPU time and wake-ups of the next `seconds` seconds.
measure() {
  local before woken start after end
  sleep 1  # let the screen settle
  before=$(cpu_ns "$app_pid")
  woken=$(switches "$app_pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  after=$(cpu_ns "$app_pid")
  woken=$(( $(switches "$app_pid") - woken ))
  end=$(date +%s.%N)
  awk -v name="$1" -v ns=$((after - before)) -v s="$start" -v e="$end" -v w="$woken" 'BEGIN {
    cpu = ns / 1e9; wall = e - s
    printf "%s: %.3f s CPU in %.1f s = %.2f %% of one core, %.1f wake-ups a second\n",
           name, cpu, wall, 100 * cpu / wall, w / wall
  }'
}

wait_for "System:   PC" 20 || fail "the main screen did not appear"
measure "window, waiting on the main screen"
xdotool key F7
wait_for "Search in cheat texts" 5 || fail "F7 does not offer the search in cheat texts"
xdotool key Down Down Down Down Return
wait_for "Search for:" 5 || fail "no box asks for the words"
measure "window, waiting in an input field (blinking cursor)"
