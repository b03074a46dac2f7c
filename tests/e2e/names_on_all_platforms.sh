# F7's name search over every platform on an imported collection in tmux: the
# program starts on the Game Boy, the search finds a PlayStation game with its
# platform's key, Enter opens that game's cheats from the PlayStation's module,
# Esc comes back to the result and Esc again to the Game Boy's game list.
# Usage: bash names_on_all_platforms.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

zt_import_fixture_collection "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp"
zt_type_line "'$program'; echo \"exit code \$?\""
zt_wait_for "System:   GB" 20 || zt_fail "the program did not start on the Game Boy"

zt_send F7
zt_wait_for "Search names on all platforms" 5 || zt_fail "F7's box lacks the search over all platforms"
for _ in 1 2 3 4 5; do zt_send Down; done
zt_send Enter
zt_wait_for "Search for:" 5 || zt_fail "the search did not ask for its words"
zt_send_text "kaiju"
zt_send Enter
zt_wait_for "Show:     Search 'kaiju'" 5 || zt_fail "the panel does not show the search"
zt_has_text "System:   all platforms" || zt_fail "the panel does not say all platforms"
zt_has_text "Kaiju Panic - The Very Long" || zt_fail "the PlayStation game was not found"
row=$(zt_capture | grep "Kaiju Panic")
[[ "$row" =~ PSX[[:space:]]*│ ]] || zt_fail "the platform's key is not at the row's right end: $row"

zt_send Enter
zt_wait_for "┤ Kaiju Panic - The Very Long Subtitle" 5 || zt_fail "Enter did not open the game's cheat list"
zt_has_text "Café level" || zt_fail "the cheats are not those of the PlayStation game"
zt_send Escape
zt_wait_gone "┤ Kaiju Panic" 5 || zt_fail "Esc did not leave the cheat list"
zt_has_text "Kaiju Panic - The Very Long" || zt_fail "Esc did not come back to the result"
zt_has_text "System:   all platforms" || zt_fail "the panel is not that of the search again"
zt_send Escape
zt_wait_gone "System:   all platforms" 5 || zt_fail "Esc did not leave the result"
zt_wait_for "System:   GB" 5 || zt_fail "the current platform changed"
zt_has_text "Tiny Tanks (World)" || zt_fail "the Game Boy's game list is not back"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: a name search over all platforms found a game of another platform, opened its cheats and came back"
