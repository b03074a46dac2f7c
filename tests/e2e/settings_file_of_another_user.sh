# The real program in tmux, started in a database folder that a second user may
# write (mode 2775, shared through its group), where that user has planted
# ZUB98DOS.INI: first a link to a start-up file of the user who runs the
# program, then a settings file of their own. F2 and Esc save the settings: a
# box names the file and says why it is not written (in German after B, the
# value chosen staying in force), the linked file and the other user's file are
# unchanged, and the link stays a link.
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
echo "ok: a planted settings link and another user's settings file are named and not written"
