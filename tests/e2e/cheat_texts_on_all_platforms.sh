# F7's search in cheat texts over every platform on an imported collection in
# tmux: the program starts on the Game Boy, the search builds the indexes it
# lacks and lists games of several platforms with their keys, Enter opens a
# game's cheat list and Enter there the viewer on the hit, each Esc goes one
# step back to the Game Boy's game list.
# Usage: bash cheat_texts_on_all_platforms.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

zt_import_fixture_collection "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp"
zt_type_line "'$program'; echo \"exit code \$?\""
zt_wait_for "System:   GB" 20 || zt_fail "the program did not start on the Game Boy"

zt_send F7
zt_wait_for "Search cheat texts on all platforms" 5 || zt_fail "F7's box lacks the search in cheat texts over all platforms"
for _ in 1 2 3 4 5 6; do zt_send Down; done
zt_send Enter
zt_wait_for "Search for:" 5 || zt_fail "the search did not ask for its words"
zt_send_text "infinite"
zt_send Enter
zt_wait_for "Show:     Cheats 'infinite'" 20 || zt_fail "the panel does not show the search"
zt_has_text "System:   all platforms" || zt_fail "the panel does not say all platforms"
for game in "Star Quest (USA)|SNES" "Tiny Tanks (World)|GB"; do
  name=${game%|*} key=${game#*|}
  row=$(zt_capture | grep -F "$name") || zt_fail "$name is not listed"
  [[ "$row" =~ $key[[:space:]]*│ ]] || zt_fail "the row of $name does not end in $key: $row"
done
zt_lacks_text "Moon Racer" || zt_fail "a game without the word is listed"
ls "$work/temp"/*/*.txi >/dev/null 2>&1 || zt_fail "no index of the cheat texts was kept in the work directory"

zt_send_text "Tiny"
zt_send Enter
zt_wait_for "┤ Tiny Tanks (World)" 5 || zt_fail "Enter did not open the game's cheat list"
zt_has_text "*Infinite ammo" || zt_fail "the cheat with the words is not marked"
zt_send Enter
zt_wait_for "Tiny Tanks (World) [Infinite ammo]" 5 || zt_fail "Enter did not open the viewer headed by the game"
zt_has_text "Line:" || zt_fail "the viewer's status line is missing"
zt_send Escape
zt_wait_gone "Tiny Tanks (World) [Infinite ammo]" 5 || zt_fail "Esc did not leave the viewer"
zt_wait_for "┤ Tiny Tanks (World)" 5 || zt_fail "Esc did not come back to the cheat list"
zt_send Escape
zt_wait_gone "┤ Tiny Tanks" 5 || zt_fail "Esc did not leave the cheat list"
zt_has_text "System:   all platforms" || zt_fail "Esc did not come back to the result"
zt_has_text "Star Quest (USA)" || zt_fail "the result is not shown again"
zt_send Escape
zt_wait_gone "System:   all platforms" 5 || zt_fail "Esc did not leave the result"
zt_wait_for "System:   GB" 5 || zt_fail "the current platform changed"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: a search in cheat texts over all platforms listed games of two platforms and opened the viewer on the hit"
