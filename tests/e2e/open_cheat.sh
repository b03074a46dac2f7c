# Choosing a game in the real program in tmux on a copy of the sample database:
# the game's cheat list, a packed text cheat in the viewer in the wanted
# language under its heading, back to the cheat list with the scratch files
# gone, an HTML cheat's folder listed and extracted into the output directory,
# and Esc back to the game list at the same game.
# Usage: bash open_cheat.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
zt_sample "$build" "$work/db"
workdir="$work/temp/~ZUB_DOS.TMP"

zt_start_with_temp "$work/db" "$work/temp"
zt_open_main

zt_send_text "doom ii"
zt_wait_for "Quicksearch: doom ii" 5 || zt_fail "no quick search"
zt_send Enter
zt_wait_for "┤ Doom II: Hell on Earth ├" 5 || zt_fail "Enter did not open the game's cheat list"
zt_has_text "┤ Select the cheat you want to view ├" || zt_fail "no footer on the cheat list"
zt_has_text "│ Cheat codes    │ The codes of the first part work here too" ||
  zt_fail "the first cheat's row is not as laid out"

# The first row: a cheat in both languages, packed in the encrypted archive part.
zt_send Enter
zt_wait_for "Doom II: Hell on Earth [Cheat codes]" 5 || zt_fail "the text cheat did not open"
zt_has_text "All codes of the first Doom work in Doom II" || zt_fail "the English section is missing"
zt_lacks_text "Alle Codes des ersten Doom" || zt_fail "the German section is shown in English"
zt_send Escape
zt_wait_for "┤ Select the cheat you want to view ├" 5 || zt_fail "Esc in the viewer did not return to the cheat list"
leftover=$(find "$workdir" -name '~zub_vw.tmp' -o -regex '.*/[0-9]+' | head -n 1)
[ -z "$leftover" ] || zt_fail "a scratch file stayed after viewing: $leftover"

zt_send Escape
zt_wait_gone "┤ Select the cheat you want to view ├" 5 || zt_fail "Esc did not leave the cheat list"
zt_has_text "│ Doom II: Hell on Earth" || zt_fail "the game list is not back"

# An HTML cheat: its folder's listing, the confirmation, the extraction.
zt_send_text "starhawk"
zt_wait_for "Quicksearch: starhawk" 5 || zt_fail "no quick search for starhawk"
zt_send Enter
zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "the second game's cheat list did not open"
zt_send Enter
zt_wait_for "Press Enter to extract or Esc to abort" 5 || zt_fail "no confirmation for the HTML cheat"
zt_has_text " MISSIONS.HTM" || zt_fail "the folder's files are not listed"
zt_send Enter
zt_wait_for "Press any key to return to ZUB98-DOS" 10 || zt_fail "the extraction did not end"
[ -f "$work/db/ZUB_OUT/starhawk/MISSIONS.HTM" ] || zt_fail "the folder was not extracted into the output directory"
zt_send Enter
zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "a key did not return to the cheat list"
zt_send Escape
zt_wait_gone "┤ Starhawk Squadron ├" 5 || zt_fail "Esc did not leave the second cheat list"

zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: cheat list, packed text in the viewer, scratch files gone, HTML folder extracted, back to the game list"
