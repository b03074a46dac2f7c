# The real program in a real window: an X server of its own (Xvfb), keys sent
# with xdotool, the window captured with xwd and read back. The window at scale 1
# shows the main screen exactly as the golden picture has it; F12 saves that
# picture's text; quick search moves the list; a cheat opens in the viewer; Esc leaves
# through the exit screen with code 0; and closing the window ends the program
# at once as a hang-up does, also in the middle of a scrolling text. Without a
# display, --window says so and ends.
# Usage: bash window.sh <zub98dos> <build dir>
set -u
program=$(realpath "$1")
build=$(realpath "$2")
# A missing prerequisite shows as skipped (77), and under CI it is a failure.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: a prerequisite is missing: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
for tool in Xvfb xdotool xwd; do
  command -v $tool >/dev/null || skip "$tool is not installed"
done
[ -f "$build/sample/zub98dos.zbm" ] || skip "no sample database in $build/sample"
font=$build/sample-font/zub98dos.fnt
golden=$(dirname "$0")/../window/golden/main_screen.png

. "$(dirname "$0")/lib/xvfb.sh"
xv_begin
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/shot.png" ] && "$build/tests/picture_text" "$work/shot.png" "$font" >&2
  [ -f "$work/stderr" ] && cat "$work/stderr" >&2
  exit 1
}

# Without a display the window is refused with a word why, never opened unseen.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" --window </dev/null >/dev/null 2>"$work/nodisplay"
code=$?
[ "$code" = 1 ] && grep -q "cannot open the window: no display" "$work/nodisplay" ||
  fail "--window without a display gave code $code: $(cat "$work/nodisplay")"

# A display number of its own: the server picks a free one and tells it.
xv_start_server

cp -r "$build/sample" "$work/db"
mkdir "$work/temp"
start() { xv_open_window "$work/db" "$work/stdout" ZUB98_WINDOW_STATS=1; }
same_text() { cmp -s <("$build/tests/picture_text" "$1" "$font") <("$build/tests/picture_text" "$2" "$font"); }
same_picture() { same_text "$1" "$2" && cmp -s "$1" "$2"; }

start
xv_wait_for "System:   PC" 20 || fail "the main screen did not appear"
# The window holds nothing but the VGA's picture: the same pixels as the golden one.
for _ in $(seq 25); do xv_capture; same_picture "$work/shot.png" "$golden" && break; sleep 0.2; done
same_picture "$work/shot.png" "$golden" || fail "the window is not the golden main screen"

xdotool key F12
for _ in $(seq 50); do [ -f "$work/db/zub98dos-1.png" ] && break; sleep 0.1; done
[ -f "$work/db/zub98dos-1.png" ] || fail "F12 saved no zub98dos-1.png"
sleep 0.3
# The screenshot is the picture alone (its pixels are the golden test's to check).
same_text "$work/db/zub98dos-1.png" "$golden" || fail "the screenshot does not show the main screen"

xdotool type --delay 50 "st"
xv_wait_for "Quicksearch: st" 5 || fail "no quick-search prompt"
top=$(xv_screen_text | sed -n 3p | awk -F'│' '{print $2}' | sed 's/^ //; s/[[:space:]]*$//')
case "$top" in [Ss][Tt]*) ;; *) fail "quick search did not bring a game starting with st to the top: '$top'" ;; esac

xdotool key Return
xv_wait_for "Select the cheat you want to view" 10 || fail "Enter did not open the cheat list of '$top'"
xdotool key Return
xv_wait_for "MVIEW" 15 || fail "Enter did not open the cheat in the viewer"
xv_wait_for "Line: 1" 5 || fail "the viewer shows no position"

xdotool key Escape
xv_wait_for "Select the cheat you want to view" 10 || fail "Esc did not leave the viewer"
xdotool key Escape
xv_wait_for "System:   PC" 10 || fail "Esc did not go back to the game list"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid"
code=$?
app_pid=""
[ "$code" = 0 ] || fail "Esc did not end the program with code 0 (code $code)"
stats=$(grep "key to frame" "$work/stderr")
[ -n "$stats" ] || fail "no frame statistics"

# The window closed (as by its close button) while the text of a scrolling
# cheat moves: the program ends at once, as on a hang-up.
start
xv_wait_for "System:   PC" 20 || fail "the main screen did not appear the second time"
xdotool type --delay 50 "cry"
xv_wait_for "Quicksearch: cry" 5 || fail "no quick-search prompt for cry"
xdotool key Return
xv_wait_for "Crystal Caverns Deluxe ├" 10 || fail "no cheat list of Crystal Caverns Deluxe"
xdotool key End
xv_wait_for "│ Hall of fame" 5 || fail "no scrolling cheat at the end of the list"
xdotool key Return
sleep 1
"$build/tests/close_window" "$window" || fail "could not ask the window to close"
for _ in $(seq 20); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program went on after its window was closed"
wait "$app_pid"
code=$?
app_pid=""
[ "$code" = 2 ] || fail "closing the window did not end the program as a hang-up (code $code)"
grep -q "the window was closed" "$work/stderr" || fail "no word that the window was closed"

echo "ok: golden main screen in the window, F12 screenshot, quick search to '$top', viewer, exit; ${stats#zub98dos: }"
