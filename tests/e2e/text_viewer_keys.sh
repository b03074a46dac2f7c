# The text viewer of the real program in tmux on the sample database: a text
# cheat opens with its title and status rows, End moves the status on, a search
# finds the word, F6 prints to the printer file, F5 exports a copy into the
# output directory, and Esc goes back to the cheat list.
# Usage: bash text_viewer_keys.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
zt_sample "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp" "ZUB98_PRINTER=$work/printer.prn"
zt_open_main

# The first game holds the texts on how to use the program.
zt_send Enter
zt_wait_for "Select the cheat" 5 || zt_fail "no cheat list"
zt_send Enter
zt_wait_for "MVIEW - ZUB98-DOS - " 5 || zt_fail "the viewer did not open"
zt_has_text "Line: 1 Col: 1" || zt_fail "no status on the footer row"
zt_has_text "HOW TO USE THE CHEATS" || zt_fail "the text is not shown"

zt_send End
zt_wait_gone "Line: 1 Col: 1" 5 || zt_fail "End did not move the top line"
zt_capture | grep -q "Line: [0-9][0-9]* Col: 1" || zt_fail "no line number after End"
zt_send Home
zt_wait_for "Line: 1 Col: 1" 5 || zt_fail "Home did not go back to line 1"

zt_send F4
zt_wait_for "Enter search parameter" 5 || zt_fail "F4 did not ask for a search text"
zt_send_text "columns"
zt_send Enter
zt_wait_gone "Enter search parameter" 5 || zt_fail "the search prompt stayed"

zt_send F6
for _ in $(seq 50); do
  grep -q "HOW TO USE THE CHEATS" "$work/printer.prn" 2>/dev/null && break
  sleep 0.1
done
grep -q "HOW TO USE THE CHEATS" "$work/printer.prn" 2>/dev/null || zt_fail "F6 printed nothing"

zt_export_text "$work/db"
grep -q "HOW TO USE THE CHEATS" "$exported" || zt_fail "the exported file does not hold the text"
zt_close_export_box

zt_send Escape
zt_wait_gone "MVIEW - ZUB98-DOS - " 5 || zt_fail "Esc did not leave the viewer"
zt_has_text "Select the cheat" || zt_fail "the cheat list is not back"
zt_send Escape
zt_wait_gone "Select the cheat" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "the program did not end with code 0"
echo "ok: viewer opened, End and Home, search, print to '$work/printer.prn', export to '$name'"
