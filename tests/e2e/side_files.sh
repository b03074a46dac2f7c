# The real program in tmux with things others planted where it writes beside
# its database:
# (a) a FIFO at the name of the write probe in the current folder: the program
#     starts all the same and ends with code 0;
# (b) as root (skipped otherwise), in a folder every user may write, another
#     user's link and another user's file at the name ZUB98_PRINTER gives: F6 in
#     the viewer shows the printer error box naming the file and why, twice, and
#     nothing is written; another user's log file that all may read, at the name
#     ZUB98_LOG, is refused with its reason and gets no key.
# Usage: bash side_files.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
zt_sample "$build" "$work/db"

leave_main() {
  zt_send Escape
  zt_wait_for "exit code 0" 10 || zt_fail "$1: the program did not end with code 0"
}

# (a) The probe's name as the host spells it in UTF-8 and in a single byte.
for name in $'test\xc2\xa0.zub' $'test\xff.zub'; do mkfifo "$work/db/$name"; done
zt_start_with_temp "$work/db" "$work/temp"
zt_open_main "a FIFO at the write probe's name: the main screen did not appear"
leave_main "FIFO"
echo "ok: a FIFO at the write probe's name does not hold up the start"

if [ "$(id -u)" != 0 ]; then
  echo "skip: only root can plant another user's files (the printer file and the log)"
  exit 0
fi

# (b) The shared folder, the victim's file and what "nobody" planted there.
chmod 755 "$work"
mkdir "$work/shared"
chmod 1777 "$work/shared"
printf 'precious\n' > "$work/victim.txt"
ln -s "$work/victim.txt" "$work/shared/printer.prn"
: > "$work/shared/keys.log"
chmod 666 "$work/shared/keys.log"
chown -h nobody "$work/shared/printer.prn" "$work/shared/keys.log"

zt_kill
ZT_SOCKET="zt-$$-$RANDOM"
zt_start_with_temp "$work/db" "$work/temp" "ZUB98_PRINTER=$work/shared/printer.prn" \
  "ZUB98_LOG=$work/shared/keys.log"
zt_type_line "'$program' 2> '$work/errors.txt'; echo \"exit code \$?\""
zt_wait_for "System:   PC" 20 || zt_fail "planted printer file and log: the main screen did not appear"
zt_send Enter
zt_wait_for "Select the cheat" 5 || zt_fail "no cheat list"
zt_send Enter
zt_wait_for "MVIEW - ZUB98-DOS - " 10 || zt_fail "the viewer did not open"

# Prints with F6 and expects the printer error box to give REASON.
print_refused() {
  zt_send F6
  zt_wait_for "The printer is not ready." 10 || zt_fail "$1: no printer error box"
  zt_has_text "$work/shared/printer.prn" || zt_fail "$1: the box does not name the printer file"
  zt_has_text "$1: nothing printed." || zt_fail "$1: the box does not say why"
  zt_send Space
  zt_wait_gone "The printer is not ready." 5 || zt_fail "$1: the printer error box stayed"
}
print_refused "is a symbolic link"
rm "$work/shared/printer.prn"
printf 'theirs\n' > "$work/shared/printer.prn"
chmod 666 "$work/shared/printer.prn"
chown nobody "$work/shared/printer.prn"
print_refused "belongs to another user"

zt_send Escape
zt_wait_gone "MVIEW - ZUB98-DOS - " 5 || zt_fail "Esc did not leave the viewer"
zt_send Escape
zt_wait_gone "Select the cheat" 5 || zt_fail "Esc did not leave the cheat list"
leave_main "planted printer file and log"
[ "$(cat "$work/victim.txt")" = precious ] || zt_fail "the file behind the printer link was changed"
[ "$(cat "$work/shared/printer.prn")" = theirs ] || zt_fail "another user's printer file was written"
[ ! -s "$work/shared/keys.log" ] || zt_fail "keys went into a log others can read"
grep -qF "no input log $work/shared/keys.log: belongs to another user" "$work/errors.txt" ||
  zt_fail "no word of the refused log"
echo "ok: another user's printer link and file are refused in the printer box, their log gets no key"
