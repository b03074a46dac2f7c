# The configuration screen of the real program in tmux:
# (a) with no database in the current directory the program offers the
#     configuration; a first search directory typed there (key G) is saved to
#     ZUB98DOS.INI and the restart finds the sample database through it;
# (b) F2 on the main screen opens the configuration again; B switches the
#     interface language at once, and Esc saves and returns without a restart.
# Usage: bash configuration.sh <zub98dos> <build dir>
set -u
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
mkdir -p "$work/run"
ini="$work/run/ZUB98DOS.INI"
zt_sample "$build" "$work/sample"
# The sample directory as a DOS path on drive C (the host root).
sample_dos="C:$(printf '%s' "$work/sample" | tr / '\\')"

# The value of KEY in the settings file, without the CR of its line end.
ini_value() { grep -i "^$1=" "$ini" | head -n 1 | cut -d= -f2- | tr -d '\r'; }

# Waits for the question about the missing index module, past the warnings that
# may come first (a data file missing from the empty directory).
reach_question() {
  zt_dismiss_until "cannot locate the" || zt_fail "no question about the missing index module"
}

zt_start_with_temp "$work/run" "$work/temp"
zt_type_line "'$program'; echo \"exit code \$?\""

# (a) The question, the configuration, a search directory, the restart.
reach_question
zt_send y
zt_wait_for "A. Language:" 10 || zt_fail "answering y did not open the configuration"
zt_has_text "Press ESC to return to ZUB98-DOS" || zt_fail "no footer before any change"
zt_send_text g
sleep 0.3
zt_send BSpace BSpace BSpace
zt_send_text "$sample_dos"
zt_send Enter
zt_wait_for "Press ESC to restart ZUB98-DOS" 5 || zt_fail "a new search directory does not ask for a restart"
zt_send Escape
zt_wait_for "System:   PC" 20 || zt_fail "the restart did not find the sample database through SearchPath1"
[ -f "$ini" ] || zt_fail "no ZUB98DOS.INI in the current directory"
# Saved as the file search leaves it, with a final backslash.
[ "$(ini_value SearchPath1)" = "$sample_dos\\" ] ||
  zt_fail "SearchPath1 saved as '$(ini_value SearchPath1)', not '$sample_dos\\'"
[ "$(ini_value SLang)" = "E" ] || zt_fail "SLang saved as '$(ini_value SLang)'"
[ -n "$(ini_value ColorScheme)" ] || zt_fail "no ColorScheme saved"
echo "ok: the configuration from the start-up question, SearchPath1 saved and used after the restart"

# (b) F2, B, Esc.
zt_send F2
zt_wait_for "A. Language:" 5 || zt_fail "F2 did not open the configuration"
zt_send_text b
zt_wait_for "Konfiguration" 5 || zt_fail "B did not switch the interface language"
zt_has_text "ESC kehrt zu ZUB98-DOS" || zt_fail "B alone asks for a restart"
zt_send Escape
zt_wait_for "F1=Hilfe" 10 || zt_fail "the main screen does not show the German toolbar after Esc"
zt_has_text "System:   PC" || zt_fail "the main screen did not come back"
[ "$(ini_value SLang)" = "G" ] || zt_fail "SLang saved as '$(ini_value SLang)', not G"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: F2 opens the configuration, B switches to German at once, Esc saves SLang=G"
