# The search through the cheats in the real program in tmux on a copy of the
# sample database: F7's fifth view asks for words, the restart builds the index
# of the cheat texts (packed in the archive part) and lists the one game whose
# text holds the word; its cheat is marked, and opening it shows the viewer on
# the line of the word. A second search uses the index as it is.
# Usage: bash cheat_search.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
if [ ! -d "$build/sample" ]; then
  zt_skip "no sample database in $build/sample: nothing to search"
fi
zt_sample "$build" "$work/db"
workdir="$work/temp/~ZUB_DOS.TMP"

zt_start_with_temp "$work/db" "$work/temp"
zt_open_main

search() {  # WORDS
  zt_send F7
  zt_wait_for "Search in cheat texts" 5 || zt_fail "F7 does not offer the search in cheat texts"
  zt_send Home Down Down Down Down Enter
  zt_wait_for "Search for:" 5 || zt_fail "no box asks for the words"
  zt_send_text "$1"
  zt_send Enter
}

search "lapostal"
zt_wait_for "Show:     Cheats 'lapostal'" 120 || zt_fail "the restart did not show the search through the cheats"
zt_has_text "Star Wars: Dark Forces" || zt_fail "the game whose text holds the word is not listed"
zt_lacks_text "Doom II" || zt_fail "a game without the word is listed"
[ -f "$workdir/index.txi" ] || zt_fail "no index of the cheat texts in the work directory"
[ "$(stat -c %a "$workdir/index.txi")" = 600 ] || zt_fail "the index can be read by others"
leftover=$(find "$workdir" -regex '.*/[0-9]+' | head -n 1)
[ -z "$leftover" ] || zt_fail "an unpacked text stayed in the work directory: $leftover"

# Names beginning with "!" pass every view; the game is chosen by its name.
zt_send_text "star wars"
zt_wait_for "Quicksearch: star wars" 5 || zt_fail "no quick search"
zt_send Enter
zt_wait_for "┤ Star Wars: Dark Forces ├" 5 || zt_fail "Enter did not open the game's cheat list"
zt_has_text "│ *Cheat codes" || zt_fail "the cheat that holds the word is not marked"
zt_send Enter
zt_wait_for "LAPOSTAL      all weapons, full ammunition" 5 || zt_fail "the viewer does not show the word's line"
# The hit's row is drawn in colours of its own: its escape sequences differ from
# those of the next row, which holds no hit.
colours() { zt_tmux capture-pane -e -p -t "$ZT_TARGET" | grep -F "$1" | sed 's/[^\x1b]*\(\x1b\[[0-9;]*m\)/\1/g'; }
[ "$(colours LAPOSTAL)" != "$(colours LAUNLOCK)" ] || zt_fail "the hit is not highlighted"
zt_send F3
sleep 0.5
zt_has_text "LAPOSTAL      all weapons, full ammunition" || zt_fail "F3 left the only hit"
zt_send Escape
zt_wait_for "┤ Select the cheat you want to view ├" 5 || zt_fail "Esc did not return to the cheat list"
zt_send Escape
built=$(stat -c %i "$workdir/index.txi")

# A phrase that only the German section holds does not match with Language E.
search '"volle munition"'
zt_wait_for "Show:     Cheats '\"volle munition\"'" 20 || zt_fail "the second search did not restart"
[ "$(stat -c %i "$workdir/index.txi")" = "$built" ] || zt_fail "the index was built again for unchanged modules"
zt_lacks_text "Star Wars: Dark Forces" || zt_fail "a German phrase matched with Language E"

zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: search in cheat texts, index in the work directory, marked cheat, viewer on the hit"
