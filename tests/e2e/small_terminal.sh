# The sample database in an 80 x 24 terminal, as most terminals open: a game
# chosen, a text cheat read, paged and searched, the configuration changed, the
# totals, an update installed from drive A:; the window resized to 80 x 40 and
# back in the viewer and in the game list, keeping the place.
# Usage: bash small_terminal.sh <zub98dos> <build dir>
set -u
ZT_ROWS=24
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
zt_sample "$build" "$work/db"
db_dos="C:$(printf '%s' "$work/db" | tr / '\\')"
printf '[Settings]\r\nSearchPath1=%s\r\n' "$db_dos" >"$work/db/ZUB98DOS.INI"
update="$build/sample-update/UPDATES/zub1298.zbu"
mkdir -p "$work/disk/UPDATES"
[ -f "$update" ] && cp "$update" "$work/disk/UPDATES/"

# The pane's rows as text, and with their colours (the selection shows in them).
rows() { zt_tmux display-message -p -t "$ZT_TARGET" '#{pane_height}'; }
colours() { zt_tmux capture-pane -p -e -t "$ZT_TARGET"; }
row() { zt_capture | sed -n "$1p"; }
resize() {
  zt_tmux resize-window -t "$ZT_TARGET" -x 80 -y "$1"
  for _ in $(seq 50); do [ "$(rows)" = "$1" ] && break; sleep 0.1; done
  sleep 0.3
}
status() { zt_capture | grep -o "Line: [0-9]* Col: [0-9]*" | head -n 1; }

zt_start_with_temp "$work/db" "$work/temp" "ZUB98_DRIVE_A=$work/disk"
zt_type_line "'$program'; echo \"exit code \$?\""
zt_wait_for "F1=Help" 20 || zt_fail "the main screen did not appear in 80 x 24"
zt_has_text "too small" && zt_fail "80 x 24 still shows the size notice"
row 1 | grep -q "ZUB98-DOS v1.1" || zt_fail "no title on row 1"
row 23 | grep -q "Free software" || zt_fail "no information line on row 23"
row 24 | grep -q "^F1=Help" || zt_fail "no toolbar on row 24"

# A game chosen by its first letters, its first text cheat in the viewer.
zt_send_text "!r"
zt_send Enter
zt_wait_for "Select the cheat" 5 || zt_fail "no cheat list"
zt_send Enter
zt_wait_for "MVIEW - ZUB98-DOS - " 5 || zt_fail "the viewer did not open"
row 24 | grep -q "Line: 1 Col: 1" || zt_fail "the viewer's status is not on row 24"
zt_send PgDn
zt_wait_gone "Line: 1 Col: 1" 5 || zt_fail "Page Down did not move on"
paged=$(status)
zt_send F4
zt_wait_for "Enter search parameter" 5 || zt_fail "F4 did not ask for a search text"
zt_send_text "cheat"
zt_send Enter
zt_wait_gone "Enter search parameter" 5 || zt_fail "the search prompt stayed"
found=$(status)
[ -n "$found" ] || zt_fail "no status after the search (paged to '$paged')"

# Resized in the viewer: the text fills 40 rows from the same line, and comes
# back to 24 rows as it was.
before=$(colours)
resize 40
zt_wait_for "MVIEW - ZUB98-DOS - " 5 || zt_fail "the viewer is gone at 40 rows"
row 40 | grep -qF "$found" || zt_fail "the status '$found' is not on row 40"
resize 24
row 24 | grep -qF "$found" || zt_fail "the status '$found' is not back on row 24"
[ "$(colours)" = "$before" ] || zt_fail "the viewer is not as it was after the way back to 24 rows"

zt_send Escape
zt_wait_gone "MVIEW - ZUB98-DOS - " 5 || zt_fail "Esc did not leave the viewer"
zt_send Escape
zt_wait_gone "Select the cheat" 5 || zt_fail "Esc did not leave the cheat list"

# Resized in the game list with the selection moved down: the same entry is
# selected and the list as it was.
for _ in 1 2 3 4 5 6; do zt_send Down; done
sleep 0.3
before=$(colours)
resize 40
row 40 | grep -q "^F1=Help" || zt_fail "no toolbar on row 40"
zt_has_text "System:   PC" || zt_fail "the panel's status lines are not shown at 40 rows"
resize 24
[ "$(colours)" = "$before" ] || zt_fail "the game list is not as it was after the way back"

# F2: the extraction directory changed in its field and saved.
zt_send F2
zt_wait_for "Extraction dir" 5 || zt_fail "F2 did not open the configuration"
zt_send f
zt_send_text "X"
zt_send Enter
zt_wait_for 'ZUB_OUT\X' 5 || zt_fail "the edited directory is not shown"
zt_send Escape
zt_wait_gone "Extraction dir" 5 || zt_fail "Esc did not leave the configuration"
for _ in $(seq 50); do grep -q 'OutDir=ZUB_OUT\\X' "$work/db/ZUB98DOS.INI" && break; sleep 0.1; done
grep -q 'OutDir=ZUB_OUT\\X' "$work/db/ZUB98DOS.INI" || zt_fail "the directory was not saved"
grep -q 'ScreenHeight= 24' "$work/db/ZUB98DOS.INI" || zt_fail "the saved screen height is not 24"

# F10: the totals in the viewer.
zt_send F10
zt_wait_for "Available" 20 || zt_fail "F10 showed no totals"
zt_send Escape
zt_wait_gone "Available" 5 || zt_fail "Esc did not leave the totals"

# F6: the update on drive A: installed; the program starts again.
if [ -f "$update" ]; then
  zt_install_from_drive_a "80 x 24: "
  zt_wait_for "Module updates installed" 10 || zt_fail "the batch file did not report the installation"
  zt_send Space
  zt_wait_for "F1=Help" 20 || zt_fail "the program did not start again after the installation"
fi

zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: 80 x 24: viewer paged to '$paged' and searched, resized to 40 rows and back in the viewer and the game list, configuration saved, totals, update"
