# F5 in a cheat list of an imported collection, in tmux: the box names the cheat
# file written into the system folder below ZUB_OUT/CHT, and importing that file
# gives the game's cheat texts back byte for byte.
# Usage: bash cht_to_emulator.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

[ -x "$build/zbmdump" ] || zt_skip "no zbmdump in $build"
zt_import_fixture_collection "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp"
zt_type_line "'$program'; echo \"exit code \$?\""
zt_wait_for "System:   GB" 20 || zt_fail "the program did not start on the Game Boy"
zt_send Enter
zt_wait_for "┤ Tiny Tanks (World) ├" 5 || zt_fail "Enter did not open the game's cheat list"
zt_send F5
zt_wait_for "Cheats written to:" 5 || zt_fail "F5 did not write the cheat file"
zt_has_text "2 cheats" || zt_fail "the box does not say how many cheats were written"
written="$work/db/ZUB_OUT/CHT/Nintendo - Game Boy/Tiny Tanks (World).cht"
[ -f "$written" ] || zt_fail "no cheat file in the system folder: $(find "$work/db/ZUB_OUT")"
zt_send x
zt_wait_for "Select the cheat you want to view" 5 || zt_fail "a key did not close the box"
zt_send Escape
zt_wait_gone "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"

"$build/zbmpack" --import-cht "$work/db/ZUB_OUT/CHT" -o "$work/again" --quiet \
  >"$work/again.log" 2>&1 || zt_fail "the cheat file did not import: $(cat "$work/again.log")"
for member in c1 c2; do
  "$build/zbmdump" "$work/db/gb.zbm" --raw "$member" >"$work/first.$member" &&
    "$build/zbmdump" "$work/again/gb.zbm" --raw "$member" >"$work/again.$member" ||
    zt_fail "the text $member could not be read"
  cmp -s "$work/first.$member" "$work/again.$member" ||
    zt_fail "the text $member differs after the round trip"
done
echo "ok: F5 wrote the game's cheat file, and its import gives the same cheat texts"
