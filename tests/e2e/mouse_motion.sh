# The mouse in the real program in tmux: with "Mouse=1" the program asks the
# terminal for every movement, a pointer moved down one row (SGR reports as a
# terminal sends them) moves the game list's selection down one, and the left
# button opens the game chosen; leaving gives the terminal back without mouse
# reporting.
# Usage: bash mouse_motion.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
zt_sample "$build" "$work/db"
printf '[Settings]\r\nMouse=1\r\n' >"$work/db/ZUB98DOS.INI"

# The list's row n (1 = first entry row, screen row 3) without the frame.
list_row() { zt_capture | sed -n "$(($1 + 2))p" | awk -F'│' '{print $2}' | sed 's/^ //; s/[[:space:]]*$//'; }
# One SGR mouse report: button code, column, row, and M (pressed) or m (released).
mouse() { zt_send_text "$(printf '\033[<%s;%s;%s%s' "$1" "$2" "$3" "$4")"; }
any_motion_on() { [ "$(zt_tmux display-message -p -t "$ZT_TARGET" '#{mouse_any_flag}')" = 1 ]; }

zt_start_with_temp "$work/db" "$work"
zt_open_main
zt_poll any_motion_on 5 || zt_fail "the program did not ask for every mouse movement"
second=$(list_row 2)
[ -n "$second" ] || zt_fail "the game list has fewer than two games"

mouse 35 20 10 M # where the pointer is: no movement yet
sleep 0.3
mouse 35 20 11 M # one row down
sleep 0.3
mouse 0 20 11 M
mouse 0 20 11 m
zt_wait_for "┤ $second" 5 || zt_fail "moving the mouse down and clicking did not open '$second'"

zt_send Escape
zt_wait_gone "┤ $second" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "Thank you for using ZUB98-DOS" 10 || zt_fail "Esc did not end the program"
zt_wait_prompt 10 || zt_fail "the shell prompt did not come back"
[ "$(zt_pane_modes)" = "alternate=0 mouse=0 cursor=1 wrap=1" ] ||
  zt_fail "the terminal was not given back: $(zt_pane_modes)"
