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

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../tests/e2e/lib/xvfb.sh"
. "$(dirname "$0")/idle_measure.sh"
xv_begin

xv_start_server

cp -r "$build/sample" "$work/db"
mkdir "$work/temp"
xv_open_window "$work/db" /dev/null

# measure NAME: the CPU time and wake-ups of the next `seconds` seconds.
measure() { idle_measure "$1" "$app_pid" "$seconds"; }

xv_wait_for "System:   PC" 20 || fail "the main screen did not appear"
measure "window, waiting on the main screen"
xdotool key F7
xv_wait_for "Search in cheat texts" 5 || fail "F7 does not offer the search in cheat texts"
xdotool key Down Down Down Down Return
xv_wait_for "Search for:" 5 || fail "no box asks for the words"
measure "window, waiting in an input field (blinking cursor)"
