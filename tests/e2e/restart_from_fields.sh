# A restart asked from any place an F key reaches: the configuration (F2) opened
# from the game list, the viewer's search and export fields, the
# view selection's search field, a news text and the patch list; A switches the
# cheats' language there, which needs a restart, and Esc asks for it. Each time
# the program must come back on a whole main screen in the new language, and the
# settings file must never get the restart mark as its screen height.
# Usage: bash restart_from_fields.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
zt_sample "$build" "$work/db"
ini="$work/db/ZUB98DOS.INI"

zt_start_with_temp "$work/db" "$work/temp"
zt_open_main

# The whole main screen: introduction, panel, toolbar and a filled game list.
expect_main_screen() {  # LANGUAGE PLACE
  zt_wait_for "Language: $1" 20 || zt_fail "after a restart from $2 the cheats' language is not $1"
  zt_has_text "Welcome to ZUB98-DOS" || zt_fail "after a restart from $2 the introduction is missing"
  zt_has_text "F1=Help F2=Conf" || zt_fail "after a restart from $2 the toolbar is missing"
  zt_has_text "System:   PC" || zt_fail "after a restart from $2 the panel is missing"
  zt_capture | sed -n 3p | grep -q '^│ [^ ]' || zt_fail "after a restart from $2 the game list is empty"
  if [ -f "$ini" ] && grep -q "^ScreenHeight=.*-1" "$ini"; then
    zt_fail "after a restart from $2 the settings file holds the restart mark"
  fi
}

# F2 where the program stands, A (English, German, Both in turn) as often as
# asked, Esc: a restart in another language.
restart_here() {  # PLACE [PRESSES]
  zt_send F2
  zt_wait_for "A. Language:" 5 || zt_fail "F2 did not open the configuration from $1"
  local k
  for k in $(seq "${2:-1}"); do
    zt_send_text a
    sleep 0.2
  done
  zt_wait_for "Press ESC to restart ZUB98-DOS" 5 || zt_fail "A did not ask for a restart from $1"
  zt_send Escape
}

# Back to English cheats from the game list (which is a place of its own).
back_to_english() {
  restart_here "the game list" 2
  expect_main_screen English "the game list"
}

open_doom_viewer() {
  zt_send_text "doom ii"
  zt_wait_for "Quicksearch: doom ii" 5 || zt_fail "no quick search"
  zt_send Enter
  zt_wait_for "┤ Doom II: Hell on Earth ├" 5 || zt_fail "the cheat list did not open"
  zt_send Enter
  zt_wait_for "Doom II: Hell on Earth [Cheat codes]" 5 || zt_fail "the viewer did not open"
}

# Leaving the configuration without a change puts the viewer and its field back.
open_doom_viewer
zt_send F4
zt_wait_for "Search for:" 5 || zt_fail "no search field in the viewer"
zt_send F2
zt_wait_for "A. Language:" 5 || zt_fail "F2 did not open the configuration from the viewer's field"
zt_send Escape
zt_wait_gone "A. Language:" 5 || zt_fail "Esc did not leave the configuration"
zt_has_text "Search for:" || zt_fail "the search field is gone after the configuration"
zt_has_text "MVIEW - ZUB98-DOS" || zt_fail "the viewer is not back after the configuration"
zt_lacks_text "Welcome to ZUB98-DOS" || zt_fail "the main screen was drawn over the viewer"
restart_here "the viewer's search field"
expect_main_screen German "the viewer's search field"
back_to_english

open_doom_viewer
zt_send F5
zt_wait_for "Export text to file" 5 || zt_fail "no export field in the viewer"
restart_here "the viewer's export field"
expect_main_screen German "the viewer's export field"
back_to_english

zt_send F7
zt_wait_for "View selection" 5 || zt_fail "F7 did not open the view selection"
zt_send Home
zt_send Down Down Down  # the name search, the fourth entry
zt_send Enter
zt_wait_for "Search database" 5 || zt_fail "no search field in the view selection"
restart_here "the view selection's search field"
expect_main_screen German "the view selection's search field"
back_to_english

zt_send F4
zt_wait_for "┤ News ├" 5 || zt_fail "F4 did not open the news menu"
zt_send Enter
zt_wait_for "MVIEW - ZUB98-DOS" 5 || zt_fail "no news text in the viewer"
zt_send F4
zt_wait_for "Search for:" 5 || zt_fail "no search field in the news text"
restart_here "a news text's search field"
expect_main_screen German "a news text's search field"
back_to_english

zt_send F8
zt_wait_for "MVIEW - ZUB98-DOS" 10 || zt_fail "F8 did not show the patch list"
zt_send F4
zt_wait_for "Search for:" 5 || zt_fail "no search field in the patch list"
restart_here "the patch list's search field"
expect_main_screen German "the patch list's search field"
back_to_english

zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
grep -q "^ScreenHeight= 33" "$ini" || zt_fail "the screen height was not saved as 33: $(grep ScreenHeight "$ini")"
echo "ok: a restart from every field and list reaches a whole main screen"
