# A cheat collection imported by zbmpack and browsed in the real program in
# tmux: the program starts on the first platform, F9 names the collection's
# licence, F5 switches to the PlayStation by a word of its name, a game's cheat
# list opens and a cheat's codes show in the viewer.
# Usage: bash cht_import.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

zt_import_fixture_collection "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp"
zt_type_line "'$program'; echo \"exit code \$?\""
zt_wait_for "System:   GB" 20 || zt_fail "the program did not start on the first platform"
zt_has_text "Tiny Tanks (World)" || zt_fail "the Game Boy game is not listed"

zt_send F9
zt_wait_for "Licence: Creative Commons Attribution-ShareAlike" 5 ||
  zt_fail "F9 did not show the collection's licence"
zt_send Escape
zt_wait_gone "Licence:" 5 || zt_fail "a key did not close the credits"

zt_send F5
zt_wait_for "Platform selection" 5 || zt_fail "F5 did not open the platform selection"
zt_has_text "PSX      - Sony PlayStation" || zt_fail "the platform selection lacks the PlayStation"
zt_has_text "DREAMBOY" || zt_fail "the platform selection lacks the unknown system"
zt_send_text "sony"
zt_send Enter
zt_wait_for "System:   PSX" 20 || zt_fail "choosing PSX did not restart the program on it"
zt_has_text "Big List (USA) (1/2)" || zt_fail "the game of 130 cheats is not split in two"

zt_send_text "kaiju"
zt_wait_for "Quicksearch: kaiju" 5 || zt_fail "no quick search"
zt_send Enter
zt_wait_for "┤ Kaiju Panic - The Very Long Subtitle" 5 || zt_fail "Enter did not open the game's cheat list"
zt_has_text "Café level" || zt_fail "the cheat written in Windows-1252 is not shown in CP437"
zt_send Down
zt_send Down
zt_send Enter
zt_wait_for "D00B2000 0100" 5 || zt_fail "the cheat's first code is not in the viewer"
zt_has_text "800B2002 0001" || zt_fail "the cheat's second code is not on a line of its own"
zt_send Escape
zt_wait_for "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the viewer"
zt_send Escape
zt_wait_gone "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: imported collection started, its credits on F9, platform chosen by typing in F5, a cheat's codes in the viewer"
