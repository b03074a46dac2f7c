# Installing the sample update archive with the real program in tmux: F6, the
# drive (a host directory mapped to drive A:), the directory holding the
# archive; the batch file's message; a key restarts the program, which then
# lists the games of the new user module.
# Usage: bash update_install.sh <zub98dos> <build dir>
set -u
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
if [ ! -f "$build/sample-update/UPDATES/zub1298.zbu" ]; then
  zt_skip "no sample database or update archive in $build: nothing to install"
fi
mkdir -p "$work/disk/UPDATES"
zt_sample "$build" "$work/db"
cp "$build/sample-update/UPDATES/zub1298.zbu" "$work/disk/UPDATES/"
db_dos="C:$(printf '%s' "$work/db" | tr / '\\')"
printf '[Settings]\r\nSearchPath1=%s\r\n' "$db_dos" >"$work/db/ZUB98DOS.INI"

zt_start_with_temp "$work/db" "$work/temp" "ZUB98_DRIVE_A=$work/disk"
zt_open_main

zt_send F6
zt_wait_for "Select drive with updates" 5 || zt_fail "F6 did not start the update installer"
zt_send Home
zt_send Enter
zt_wait_for "Select the directory which contains the updates" 10 || zt_fail "no directory list for A:"
zt_has_text 'A:\UPDATES' || zt_fail "the directory A:\\UPDATES is not listed"
zt_send Down
zt_send Enter
zt_wait_for "Module updates installed" 10 || zt_fail "the batch file did not report the installation"
zt_has_text "Press any key to return to ZUB98-DOS" || zt_fail "no prompt after the batch file"
[ -f "$work/db/userxmas.zbm" ] || zt_fail "the module did not land in the first search directory"
[ -e "$work/temp/~ZUB_DOS.TMP/~zub_dir.tmp" ] && zt_fail "the directory listing was not deleted"
zt_send Space
zt_wait_for "System:   PC" 20 || zt_fail "the program did not start again after the installation"
[ -e "$work/temp/~ZUB_DOS.TMP/~zub_zbu.bat" ] && zt_fail "the batch file was not deleted"
zt_send_text "Ice H"
zt_wait_for "Ice Hockey Manager 98" 10 || zt_fail "the new module's games are not listed after the restart"
zt_send Escape
sleep 0.3
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: F6 installed the update from A:\\UPDATES; the restart lists its games"
