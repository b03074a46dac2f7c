# Start-up and exit of the real program in tmux:
# (a) with no database anywhere the program asks whether to open the configuration;
#     "n" ends it and the shell gets a restored terminal back;
# (b) on the sample database, Esc on the main screen leaves through the exit
#     screen, whose text stays readable in the terminal after the program.
# Usage: bash startup_exit.sh <zub98dos> <build dir>
set -u
# Tall enough for every screen height the program may choose (up to 50 rows).
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
mkdir -p "$work/empty"

# Runs the program from the shell, noting the terminal's modes before and after.
run_program() {
  rm -f "$work/modes.before"
  zt_type_line "stty -g > '$work/modes.before'; '$program'; echo \"exit code \$?\""
}

# Waits for the question about the missing index module, past the warnings that
# may come first (a data file missing from the empty directory).
reach_question() {
  zt_dismiss_until "cannot locate the" || zt_fail "$1: no question about the missing index module"
}

check_terminal_restored() { zt_check_terminal_restored "$1" "$work/modes.before"; }

# (a) No index module anywhere.
zt_start_with_temp "$work/empty" "$work/temp"
run_program
reach_question "start-up"
[ "$(zt_alternate_on)" = 1 ] || zt_fail "the program does not use the alternate screen"
# A window too small for the screen shows what size is needed; growing it back
# shows the screen again.
zt_tmux resize-window -t "$ZT_TARGET" -x 60 -y 20
zt_wait_for "Needed: 80 x" 5 || zt_fail "no notice in a window of 60 x 20"
zt_has_text "cannot locate the" && zt_fail "the screen is drawn into a window too small for it"
zt_tmux resize-window -t "$ZT_TARGET" -x "$ZT_COLUMNS" -y "$ZT_ROWS"
zt_wait_for "cannot locate the" 5 || zt_fail "the screen did not come back after the window grew"
zt_send n
zt_wait_for "exit code 0" 10 || zt_fail "answering n did not end the program with code 0"
zt_has_text "cannot locate the" && zt_fail "the question is still shown after the program ended"
check_terminal_restored "after the question"
echo "ok: the question, a window too small, n, and a restored terminal"

# Ctrl+C, and signals from outside, end the program with the terminal restored;
# the program still dies of the signal (the shell's exit code 128 + its number).
for ending in C-c TERM:143 HUP:129 SEGV:139; do
  zt_send C-l
  run_program
  reach_question "$ending"
  if [ "$ending" = C-c ]; then
    zt_send C-c
  else
    pkill -"${ending%:*}" -x -P "$(zt_pane_pid)" zub98dos || zt_fail "$ending: no program to signal"
    zt_wait_for "exit code ${ending#*:}" 10 || zt_fail "$ending: the program did not die of the signal"
  fi
  check_terminal_restored "after $ending"
done
echo "ok: Ctrl+C, SIGTERM, SIGHUP and SIGSEGV restore the terminal"
zt_kill

# Standard output not a terminal: the first wait for a key ends the program with
# code 2 and a message, and what the screen showed is written as plain lines.
(cd "$work/empty" && TEMP="$work/temp" "$program" >"$work/plain.out" 2>"$work/plain.err" </dev/null)
code=$?
[ "$code" = 2 ] || zt_fail "without a terminal the program ended with $code, not 2"
grep -q "no terminal" "$work/plain.err" || zt_fail "without a terminal: no message ($(cat "$work/plain.err"))"
grep -qi "zub98" "$work/plain.out" || zt_fail "without a terminal: the screen is not written"
grep -q $'\e' "$work/plain.out" && zt_fail "without a terminal: escape sequences were written"
echo "ok: without a terminal the program ends with code 2 and a message"

# (b) The sample database.
zt_sample "$build" "$work/db"
zt_start_with_temp "$work/db" "$work/temp"
run_program
zt_wait_for "System:" 20 || zt_fail "the main screen did not appear on the sample database"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
zt_has_text "Thank you for using ZUB98-DOS" || zt_fail "the exit screen is not readable afterwards"
check_terminal_restored "after the exit screen"
echo "ok: Esc leaves through the exit screen, which stays readable"
