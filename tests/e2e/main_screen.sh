# The main screen of the real program in tmux on the sample database, the
# 33-row screen kept by the settings file: the game list beside the information
# panel in the middle of a taller window, a quick search that jumps to a game and
# shows its prompt on the list's bottom edge, a key that clears the prompt, and
# Esc leaving through the exit screen.
# Usage: bash main_screen.sh <zub98dos> <build dir>
set -u
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
zt_sample "$build" "$work/db"

# The list's row n (1 = first entry row, screen row 3) without the frame.
# The settings keep the 33-row screen (FixedHeight), which stands in the middle
# of the 50-row window: its row n is window row n + 8.
offset=8
list_row() { zt_capture | sed -n "$(($1 + 2 + offset))p" | awk -F'│' '{print $2}' | sed 's/^ //; s/[[:space:]]*$//'; }

printf '[Settings]\r\nFixedHeight=1\r\n' >"$work/db/ZUB98DOS.INI"
zt_start_with_temp "$work/db" "$work"
zt_open_main
zt_has_text "ZUB98-DOS v1.1" || zt_fail "no title line"
zt_has_text "Show:     " || zt_fail "no status lines in the panel"
first=$(list_row 1)
[ -n "$first" ] || zt_fail "the game list is empty"
zt_capture | sed -n "$((1 + offset))p" | grep -q "^ *ZUB98-DOS v1.1" ||
  zt_fail "the screen is not in the middle of the window"
zt_capture | sed -n "$((2 + offset))p" | grep -q "^┌" || zt_fail "the list box does not start on row 2"

zt_send_text "st"
zt_wait_for "Quicksearch: st" 5 || zt_fail "no quick-search prompt"
top=$(list_row 1)
case "$top" in
  [Ss][Tt]*) ;;
  *) zt_fail "quick search for 'st' did not bring a game starting with st to the top: '$top'" ;;
esac
zt_send Down
zt_wait_gone "Quicksearch:" 5 || zt_fail "Down did not clear the quick-search prompt"
[ "$(list_row 1)" = "$top" ] || zt_fail "Down within the window scrolled the list"

zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
zt_has_text "Thank you for using ZUB98-DOS" || zt_fail "no exit screen after Esc"
echo "ok: main screen, quick search to '$top', prompt cleared, Esc through the exit screen"
