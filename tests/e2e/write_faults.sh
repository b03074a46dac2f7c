# Writes that fail, on the real program in tmux: a copy of the sample database
# with a user module whose text is longer than a pipe holds.
# (a) a printer pipe whose spooler has gone ("|true"): F6 gives the printer
#     error box and the program goes on;
# (b) a file-size limit: the second print of the long text into a printer file
#     passes the limit and gives the printer error box;
# (c) a full disk (a small tmpfs; needs root, skipped otherwise): an export
#     that cannot be written says so and leaves no file; a settings change that
#     cannot be saved is named in an error box, leaves the file as it was and
#     stays in force;
# (d) a full work directory (the same): the interface texts and the game list
#     cache that cannot be written are named in error boxes, and both are
#     still shown from memory.
# Each run ends with code 0 and the terminal given back.
# Usage: bash write_faults.sh <zub98dos> <build dir>
set -u
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

[ -d "$build/sample" ] || zt_skip "no sample database in $build/sample"
full="$work/full"
fulltemp="$work/fulltemp"
trap 'zt_kill; for d in "$full" "$fulltemp"; do mountpoint -q "$d" && umount -l "$d"; done; rm -rf "$work"' EXIT
mkdir -p "$work/temp" "$work/source/games/a" "$full" "$fulltemp"
cp -r "$build/sample" "$work/db"

# The user module: one game, first in the list after the two read-me entries,
# with a text of about 75 KB.
cat > "$work/source/module.txt" <<'EOF'
kind: user
file: userlong.zbm
date: 1998-11-28 18:30
EOF
{
  printf 'name: Aaa Long Text\nlanguage: english\n\n=== Long\ntype: text\ntitle: Long\ndesc: A long text\n---\n'
  for i in $(seq 1000); do echo "Line $i of a long text, more than a printer pipe takes in at once."; done
} > "$work/source/games/a/long.game"
"$build/zbmpack" --module "$work/source" -o "$work/db" --quiet || zt_fail "zbmpack failed"

# Types the program's command line (wrapped in PREFIX/SUFFIX, such as a subshell
# with a limit) and waits for the main screen.
start_program() {
  zt_type_line "stty -g > '$work/modes.before'; $1'$program'$2; echo \"exit code \$?\""
  zt_wait_for "System:   PC" 20 || zt_fail "$3: the main screen did not appear"
}

open_long_text() {
  zt_send Down Down Enter
  zt_wait_for "Select the cheat" 5 || zt_fail "$1: no cheat list"
  zt_send Enter
  zt_wait_for "MVIEW - ZUB98-DOS - " 10 || zt_fail "$1: the viewer did not open"
  zt_has_text "Line 1 of a long text" || zt_fail "$1: the long text is not shown"
}

# From the viewer back to the main screen and out: code 0, the terminal ours.
leave_program() {
  local step
  for step in "MVIEW - ZUB98-DOS - " "Select the cheat"; do
    zt_send Escape
    zt_wait_gone "$step" 5 || zt_fail "$1: Esc did not leave '$step'"
  done
  zt_send Escape
  zt_wait_for "exit code 0" 10 || zt_fail "$1: the program did not end with code 0"
  check_terminal_restored "$1"
}

check_terminal_restored() {
  zt_check_terminal_restored "$1" "$work/modes.before"
  zt_type_line "clear"
  zt_wait_prompt 10 || zt_fail "$1: the shell does not clear the screen"
}

printer_error_box() {
  zt_wait_for "The printer is not ready." 10 || zt_fail "$1: no printer error box"
  zt_send Space
  zt_wait_gone "The printer is not ready." 5 || zt_fail "$1: the printer error box stayed"
  zt_has_text "MVIEW - ZUB98-DOS - " || zt_fail "$1: the viewer is not back after the box"
}

zt_start_shell "$work/db" "TEMP=$work/temp" "TMP=$work/temp" || zt_fail "tmux did not start"

# (a) The spooler ends at once; the text does not fit into the pipe.
zt_type_line "export ZUB98_PRINTER='|true'"
start_program "" "" "closed pipe"
open_long_text "closed pipe"
zt_send F6
printer_error_box "closed pipe"
leave_program "closed pipe"
echo "ok: a printer pipe whose reader has gone gives the printer error box"

# (b) 100 KB files at most: one print of the text fits, two do not.
zt_type_line "export ZUB98_PRINTER='$work/printer.prn'"
start_program "(ulimit -f 100; exec " ")" "file-size limit"
open_long_text "file-size limit"
zt_send F6
for _ in $(seq 50); do
  [ "$(stat -c %s "$work/printer.prn" 2>/dev/null || echo 0)" -gt 70000 ] && break
  sleep 0.1
done
sleep 0.5
zt_has_text "The printer is not ready." && zt_fail "file-size limit: the first print failed"
zt_send F6
printer_error_box "file-size limit"
[ "$(stat -c %s "$work/printer.prn")" -le 102400 ] || zt_fail "file-size limit: the printer file passed it"
leave_program "file-size limit"
echo "ok: a print past the file-size limit gives the printer error box"

# (c) The current directory (settings file and output directory) on a full disk.
if ! mount -t tmpfs -o size=256k tmpfs "$full" 2>/dev/null; then
  zt_skip "(c) and (d): no small tmpfs can be mounted here (needs root)"
fi
dos() { printf 'C:%s' "$1" | tr / '\\'; }
mkdir "$full/OUT"
printf '[Settings]\r\nSearchPath1=%s\r\nOutDir=%s\r\nSLang=E\r\n' "$(dos "$work/db")" "$(dos "$full/OUT")" \
  > "$full/ZUB98DOS.INI"
cp "$full/ZUB98DOS.INI" "$work/ini.before"
dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null
zt_type_line "cd '$full'"
start_program "" "" "full disk"
open_long_text "full disk"
zt_send F5
zt_wait_for "Export text to file" 5 || zt_fail "full disk: F5 did not ask for a file name"
zt_send Enter
zt_wait_for "could not be written" 10 || zt_fail "full disk: the failed export is not shown"
[ -z "$(ls -A "$full/OUT")" ] || zt_fail "full disk: the failed export left $(ls "$full/OUT")"
zt_send Space
zt_wait_gone "could not be written" 5 || zt_fail "full disk: the export error stayed"
zt_send Escape
zt_wait_gone "MVIEW - ZUB98-DOS - " 5 || zt_fail "full disk: Esc did not leave the viewer"
zt_send Escape
zt_wait_gone "Select the cheat" 5 || zt_fail "full disk: Esc did not leave the cheat list"

zt_send F2
zt_wait_for "A. Language:" 5 || zt_fail "full disk: F2 did not open the configuration"
zt_send_text b
zt_wait_for "Konfiguration" 5 || zt_fail "full disk: B did not switch the interface language"
zt_send Escape
zt_wait_for "could not be written" 10 || zt_fail "full disk: the failed save is not shown"
zt_has_text "ZUB98DOS.INI" || zt_fail "full disk: the error box does not name the settings file"
cmp -s "$full/ZUB98DOS.INI" "$work/ini.before" || zt_fail "full disk: the settings file changed"
ls "$full" | grep -qi 'qlf_ini' && zt_fail "full disk: a scratch copy of the settings is left"
zt_send Space
zt_wait_for "F1=Hilfe" 10 || zt_fail "full disk: the unsaved interface language is not in force"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "full disk: the program did not end with code 0"
check_terminal_restored "full disk"
echo "ok: on a full disk the export and the settings say they failed and lose nothing"

# (d) The work directory on a full disk.
mount -t tmpfs -o size=64k tmpfs "$fulltemp" || zt_fail "the second tmpfs cannot be mounted"
dd if=/dev/zero of="$fulltemp/filler" bs=4k 2>/dev/null
zt_type_line "cd '$work/db'; export TEMP='$fulltemp' TMP='$fulltemp'"
zt_type_line "stty -g > '$work/modes.before'; '$program'; echo \"exit code \$?\""
zt_wait_for "The interface texts could not be written to" 20 || zt_fail "full work directory: no word of the texts"
zt_has_text "No space left on device" || zt_fail "full work directory: the reason is not given"
zt_send Space
zt_wait_for "The game list cache could not be written to" 20 || zt_fail "full work directory: no word of the cache"
zt_send Space
zt_wait_for "System:   PC" 20 || zt_fail "full work directory: the main screen did not appear"
zt_has_text "F1=Help" || zt_fail "full work directory: the interface texts are lost"
zt_has_text "Age of Empires" || zt_fail "full work directory: the game list is lost"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "full work directory: the program did not end with code 0"
check_terminal_restored "full work directory"
echo "ok: a full work directory is named on the screen, and the texts and the list are kept"
