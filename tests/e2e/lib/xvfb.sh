# Helpers for scripts that drive the real program in a window on an X server of
# their own (Xvfb), with keys sent by xdotool and the window read back through
# xwd. Source this file with program, build and font set and a function
# fail MESSAGE defined.
#
#   xv_begin               sets work to a fresh directory; at exit the program
#                          (app_pid), the X server and work go
#   xv_start_server        starts Xvfb on a display number it picks itself,
#                          waits for it and exports DISPLAY
#   xv_open_window DIR STDOUT [NAME=VALUE...]
#                          starts the program's window at scale 1 in DIR with
#                          TEMP=$work/temp and the given variables, its output
#                          to STDOUT and its errors to $work/stderr; sets
#                          app_pid and window and focuses the window
#   xv_capture             the window as $work/shot.png
#   xv_screen_text         prints the window's text, read from its picture
#   xv_wait_for TEXT [SECONDS]
#                          waits (default 10 s) until TEXT is in the window

xv_cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

xv_begin() {
  work=$(mktemp -d) || fail "cannot make a work directory"
  xvfb_pid=""
  app_pid=""
  trap xv_cleanup EXIT
}

xv_start_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -1 "$work/display")
}

xv_open_window() {
  local dir=$1 stdout=$2
  shift 2
  (cd "$dir" && exec env TEMP="$work/temp" "$@" "$program" --window --scale 1 \
     </dev/null >"$stdout" 2>"$work/stderr") &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^ZUB98-DOS$' | head -1)
  [ -n "$window" ] || fail "no window titled ZUB98-DOS"
  xdotool windowfocus --sync "$window"
}

xv_capture() {
  xwd -id "$window" -silent >"$work/shot.xwd" && "$build/tests/xwd_to_png" "$work/shot.xwd" "$work/shot.png"
}
xv_screen_text() { xv_capture && "$build/tests/picture_text" "$work/shot.png" "$font"; }
xv_wait_for() {
  for _ in $(seq $((${2:-10} * 5))); do
    xv_screen_text | grep -qF -- "$1" && return 0
    sleep 0.2
  done
  return 1
}
