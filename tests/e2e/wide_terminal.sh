# The real program in a terminal wider than 80 columns: the game list widens
# beside the information panel, so an imported name of the full 63 characters
# shows whole, and the cheat list's columns widen with it.
# Usage: bash wide_terminal.sh <zub98dos> <build dir>
set -u
export LC_ALL=C.UTF-8  # lengths of the captured lines in characters
ZT_COLUMNS=120
ZT_ROWS=40
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

zt_import_fixture_collection "$build" "$work/db"
long="Kaiju Panic - The Very Long Subtitle of the Special Collector's"

zt_start_with_temp "$work/db" "$work/temp"
zt_open_fixture_on_psx

# The screen spans the window: the title centred on 120 columns, the panel at
# its right edge, the name whole in the list's row with its frame after it.
zt_capture | grep -q "^ \{52\}ZUB98-DOS v1.1" || zt_fail "the title is not centred on 120 columns"
zt_capture | grep -q "^│ $long \{16\}│ " || zt_fail "the name is not whole in the list"
status=$(zt_capture | grep "System:   PSX")
before=${status%%System:*}
[ "${#before}" -eq 83 ] || zt_fail "the panel's lines do not start at column 84 (83 columns before)"
zt_capture | grep -q "^┌─\{80\}┐" || zt_fail "the list box is not 82 columns wide"

zt_send_text "kaiju"
zt_send Enter
zt_wait_for "┤ $long" 5 || zt_fail "Enter did not open the game's cheat list"
# The title column 35 wide at 120 columns (15 at 80), the description's 65.
zt_capture | grep -q "^│ Infinite health \{20\}│ Infinite health (press Select to refill) \{25\}│ psx.zbm" ||
  zt_fail "the cheat's row does not have the wider columns"
zt_capture | grep -q "^└─\{36\}┴.*┴─\{14\}┘$" || zt_fail "the cheat list does not span the screen"
zt_send Escape
zt_wait_gone "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: at 120 columns the imported 63-character name and the cheat titles are whole"
