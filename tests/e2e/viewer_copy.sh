# Copying lines from the viewer of the real program in tmux, on the imported
# fixture collection: Ins marks two code lines of a cheat, C copies them, the
# pane's output carries the OSC 52 sequence with exactly those two lines, tmux
# (set-clipboard on) takes them as its buffer, and the footer row counts them;
# Ctrl+Ins copies as C does.
# Usage: bash viewer_copy.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
command -v base64 >/dev/null || zt_skip "base64 is not installed"

zt_import_fixture_collection "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp"
zt_tmux set-option -s set-clipboard on >/dev/null || zt_skip "this tmux has no set-clipboard"
zt_open_fixture_on_psx
zt_send_text "kaiju"
zt_wait_for "Quicksearch: kaiju" 5 || zt_fail "no quick search"
zt_send Enter
zt_wait_for "┤ Kaiju Panic" 5 || zt_fail "Enter did not open the game's cheat list"
zt_send Down
zt_send Down
zt_send Enter
zt_wait_for "D00B2000 0100" 5 || zt_fail "the cheat's codes are not in the viewer"

# From here on every byte the program writes to the pane goes into a file too.
zt_tmux pipe-pane -o -t "$ZT_TARGET" "cat >> '$work/pane.out'" || zt_fail "no pipe-pane"
# The first code is the viewer's sixth line: heading, rule, blank, title, blank.
for _ in 1 2 3 4 5; do zt_send Down; done
zt_wait_for "Line: 6 Col: 1" 5 || zt_fail "Down did not reach the first code"
zt_send IC
zt_wait_for "Line: 7 Col: 1" 5 || zt_fail "Ins did not move down one line"
zt_send IC
zt_send Home
zt_wait_for "Line: 1 Col: 1" 5 || zt_fail "Home did not go back to the top"
zt_send c
zt_wait_for "Lines copied to the clipboard: 2" 5 || zt_fail "the footer does not count two lines"

expected=$(printf 'D00B2000 0100\n800B2002 0001')
sequence=""
for _ in $(seq 50); do
  sequence=$(grep -a -o $'\e]52;c;[A-Za-z0-9+/=]*\a' "$work/pane.out" 2>/dev/null | tail -n 1)
  [ -n "$sequence" ] && break
  sleep 0.1
done
[ -n "$sequence" ] || zt_fail "no OSC 52 sequence in the pane's output"
payload=${sequence#$'\e]52;c;'}
copied=$(printf '%s' "${payload%$'\a'}" | base64 -d) || zt_fail "the sequence is not base64: $sequence"
[ "$copied" = "$expected" ] || zt_fail "the sequence holds '$copied', not the two code lines"
[ "$(zt_tmux show-buffer)" = "$expected" ] ||
  zt_fail "tmux's buffer holds '$(zt_tmux show-buffer)', not the two code lines"

zt_send Down
zt_wait_gone "Lines copied to the clipboard" 5 || zt_fail "the count stayed after the next key"
zt_send C-IC
zt_wait_for "Lines copied to the clipboard: 2" 5 || zt_fail "Ctrl+Ins did not copy the marked lines"
zt_send Down
zt_wait_gone "Lines copied to the clipboard" 5 || zt_fail "the count stayed after the next key"
zt_send Escape
zt_wait_for "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the viewer"
zt_send Escape
zt_wait_gone "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: two marked lines copied as OSC 52 and taken by tmux as its buffer"
