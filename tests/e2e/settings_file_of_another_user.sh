# The real program in tmux, started in a database folder that a second user may
# write (mode 2775, shared through its group), where that user has planted
# ZUB98DOS.INI: first a link to a start-up file of the user who runs the
# program, then a settings file of their own. F2 and Esc save the settings: a
# box names the file and says why it is not written (in German after B, the
# value chosen staying in force), the linked file and the other user's file are
# unchanged, and the link stays a link. A platform list the other user packed
# with a key that would add a shell command to the settings file's line is
# offered without that platform.
# Usage: bash settings_file_of_another_user.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

[ "$(id -u)" = 0 ] || zt_skip "only root can make files another user owns"
id nobody >/dev/null 2>&1 || zt_skip "no user nobody to plant the files"
chmod 755 "$work"
zt_sample "$build" "$work/db"
chgrp "$(id -gn nobody)" "$work/db"
chmod 2775 "$work/db"
ini="$work/db/ZUB98DOS.INI"

# F2, B (the interface in German), Esc; the box must name the file and give
# the reason $1 in German.
save_refused() {
  zt_send F2
  zt_wait_for "A. Language:" 5 || zt_fail "F2 did not open the configuration"
  zt_send_text b
  zt_wait_for "Deutsch" 5 || zt_fail "B did not switch the interface"
  zt_send Escape
  zt_wait_for "Die Einstellungen werden nicht gespeichert in" 5 || zt_fail "no box for the refused file"
  zt_has_text "$ini" || zt_fail "the box does not name $ini"
  zt_has_text "$1" || zt_fail "the box does not say: $1"
  zt_send Space
  zt_wait_gone "Die Einstellungen werden nicht" 5 || zt_fail "the box stayed"
}

quit_program() {
  zt_send Escape
  sleep 0.3
  zt_send Escape
  zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
  zt_wait_prompt 10 || zt_fail "no shell prompt after the program"
}

# (a) A link planted to the user's start-up file.
printf 'precious\n' >"$work/victim.rc"
ln -s "$work/victim.rc" "$ini"
chown -h nobody "$ini"
zt_start_with_temp "$work/db" "$work/temp"
zt_open_main
save_refused "Sie ist ein symbolischer Link"
[ "$(cat "$work/victim.rc")" = precious ] || zt_fail "the file behind the planted link was written"
[ -L "$ini" ] || zt_fail "the planted link was replaced"
quit_program

# (b) A settings file of the other user's.
rm "$ini"
printf '[Settings]\r\nPlatform=PC\r\n' >"$ini"
chown nobody "$ini"
cp "$ini" "$work/before.ini"
zt_send C-l
zt_open_main
save_refused "Sie geh"
cmp -s "$ini" "$work/before.ini" || zt_fail "the other user's settings file was written"
[ "$(stat -c %U "$ini")" = nobody ] || zt_fail "the other user's settings file was replaced"
quit_program

# (c) A platform list whose key would not stay a settings value of its own.
rm "$ini"
cp -r "$(dirname "$0")/../../data/sample" "$work/source"
printf '\n=== GB;touch $HOME/pwned;\nen: Planted platform\nindex: gameboy.zbm\n' >>"$work/source/systems.txt"
"$build/zbmpack" "$work/source" -o "$work/packed" --quiet 2>/dev/null || zt_fail "zbmpack failed"
cp "$work/packed/systems.zbm" "$work/db/systems.zbm"
chown nobody "$work/db/systems.zbm"
zt_send C-l
zt_open_main
zt_send F5
zt_wait_for "Platform selection" 5 || zt_fail "F5 did not open the platform selection"
zt_has_text "Nintendo Game Boy" || zt_fail "the platforms of the list are not offered"
zt_lacks_text "Planted platform" || zt_fail "the platform with a command in its key is offered"
zt_send Escape
sleep 0.3
quit_program
echo "ok: a planted settings link and another user's settings file are named and not written; a planted platform key is not taken"
