# The toolbar functions in the real program in tmux, on a copy of the sample
# database: the help menu opens over the game list and Esc closes it, the news
# menu lists its English items, the patch list and the totals open in the viewer,
# and a platform chosen in the platform selection restarts the program on it.
# Usage: bash toolbar.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
# A copy, since choosing a platform saves the settings file in the current directory.
zt_sample "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/tmp"
zt_open_main

zt_send F1
zt_wait_for "Press Enter to execute" 5 || zt_fail "F1 did not open the help menu"
zt_has_text "F10  Totals of the database" || zt_fail "the help menu does not list the functions"
zt_send Escape
zt_wait_gone "Press Enter to execute" 5 || zt_fail "Esc did not close the help menu"
zt_has_text "System:   PC" || zt_fail "the information panel did not come back after the help menu"

zt_send F4
zt_wait_for "┤ News ├" 5 || zt_fail "F4 did not open the news menu"
zt_has_text "Welcome to issue 12/98" || zt_fail "the news menu lacks its English items"
zt_lacks_text "Willkommen zur Ausgabe" || zt_fail "the news menu lists German items for English"
zt_send Escape
zt_wait_gone "┤ News ├" 5 || zt_fail "Esc did not leave the news menu"

zt_send F8
zt_wait_for "DOOM11.EXE    │ 1.1    │ 10.01.1994│ Doom" 10 || zt_fail "F8 did not show the patch list"
zt_send Escape
zt_wait_for "System:   PC" 5 || zt_fail "Esc did not close the patch list"

zt_send F10
zt_wait_for "Available" 10 || zt_fail "F10 did not show the totals"
zt_has_text " index.zbm    Yes" || zt_fail "the totals lack the index module's row"
zt_send Escape
zt_wait_for "System:   PC" 5 || zt_fail "Esc did not close the totals"

zt_send F5
zt_wait_for "Platform selection" 5 || zt_fail "F5 did not open the platform selection"
zt_has_text "PSX  - Sony PlayStation" || zt_fail "the platform selection lacks PSX"
zt_send Escape
zt_wait_gone "Platform selection" 5 || zt_fail "Esc did not close the platform selection"
zt_has_text "System:   PC" || zt_fail "Esc in the platform selection changed the platform"

zt_send F5
zt_wait_for "Platform selection" 5 || zt_fail "F5 did not open the platform selection again"
zt_send Down
zt_send Enter
zt_wait_for "System:   PSX" 20 || zt_fail "choosing PSX did not restart the program on it"
grep -qi "^Platform *= *PSX" "$work/db/ZUB98DOS.INI" || zt_fail "the platform was not saved"

zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: help menu, news menu, patch list, totals, platform selection with restart"
