# Extracting an HTML cheat's folder with the real program in tmux, where a
# dangling symbolic link sits at the name the extractor writes a file under
# before it gets its own name: it is not written through, so nothing appears
# outside the output directory, and the file is extracted. Then the cheat's
# folder in the output directory is a link to another folder: nothing is
# written there, and the report says why.
# Usage: bash extract_through_link.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
zt_sample "$build" "$work/db"
mkdir -p "$work/db/ZUB_OUT/starhawk"
ln -s "$work/outside.htm" "$work/db/ZUB_OUT/starhawk/MISSIONS.HTM.zub-part"

zt_start_with_temp "$work/db" "$work/temp"
zt_open_main
zt_send_text "starhawk"
zt_wait_for "Quicksearch: starhawk" 5 || zt_fail "no quick search for starhawk"
zt_send Enter
zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "the game's cheat list did not open"
zt_send Enter
zt_wait_for "Press Enter to extract or Esc to abort" 5 || zt_fail "no confirmation for the HTML cheat"
zt_send Enter
zt_wait_for "Press any key to return to ZUB98-DOS" 10 || zt_fail "the extraction did not end"
[ ! -e "$work/outside.htm" ] || zt_fail "the extractor wrote through the link to $work/outside.htm"
[ -L "$work/db/ZUB_OUT/starhawk/MISSIONS.HTM.zub-part" ] || zt_fail "the link was taken away"
[ -f "$work/db/ZUB_OUT/starhawk/MISSIONS.HTM" ] || zt_fail "the file was not extracted"
zt_send Enter
zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "a key did not return to the cheat list"

# As another user of a shared database folder would plant it (when run as root).
mkdir "$work/elsewhere"
rm -rf "$work/db/ZUB_OUT/starhawk"
ln -s "$work/elsewhere" "$work/db/ZUB_OUT/starhawk"
if [ "$(id -u)" = 0 ]; then chown -h nobody "$work/db/ZUB_OUT/starhawk"; fi
zt_send Enter
zt_wait_for "Press Enter to extract or Esc to abort" 5 || zt_fail "no confirmation the second time"
zt_send Enter
zt_wait_for "Press any key to return to ZUB98-DOS" 10 || zt_fail "the second extraction did not end"
zt_has_text "not followed" || zt_fail "the report does not name the link"
[ -z "$(ls -A "$work/elsewhere")" ] || zt_fail "files were written through the linked folder"
zt_send Enter
zt_wait_for "┤ Starhawk Squadron ├" 5 || zt_fail "a key did not return to the cheat list"
zt_send Escape
zt_wait_gone "┤ Starhawk Squadron ├" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: neither a dangling link at the scratch name nor a linked cheat folder is written through"
