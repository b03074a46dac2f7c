# The real program in tmux, started in the sample database folder without a
# settings file: F2 shows both ZBM directories empty (the current directory,
# never "\", the root) and Esc saves them so; F6 on the sample update disk then
# installs the update into the current directory.
# Usage: bash update_without_settings.sh <zub98dos> <build dir>
set -u
ZT_ROWS=50
. "$(dirname "$0")/lib/tmux.sh"

zt_begin "$@"
if [ ! -f "$build/sample-update/UPDATES/zub1298.zbu" ]; then
  zt_skip "no sample database or update archive in $build: nothing to install"
fi
# A module in the root would be one this test cannot tell from its own.
[ ! -e /userxmas.zbm ] || zt_skip "/userxmas.zbm is there already"
mkdir -p "$work/disk/UPDATES"
zt_sample "$build" "$work/db"
cp "$build/sample-update/UPDATES/zub1298.zbu" "$work/disk/UPDATES/"
ini="$work/db/ZUB98DOS.INI"

zt_start_with_temp "$work/db" "$work/temp" "ZUB98_DRIVE_A=$work/disk"
zt_open_main

zt_send F2
zt_wait_for "G. 1st ZBM-directory:" 5 || zt_fail "F2 did not open the configuration"
for label in "G. 1st ZBM-directory:" "H. 2nd ZBM-directory:"; do
  row=$(zt_capture | grep -F "$label")
  case "$row" in *'\'*) zt_fail "F2 shows a backslash for $label: $row" ;; esac
done
zt_send Escape
zt_wait_gone "G. 1st ZBM-directory:" 5 || zt_fail "Esc did not leave the configuration"
cr=$(printf '\r')
for key in SearchPath1 SearchPath2; do
  grep -q "^$key=$cr\$" "$ini" || zt_fail "$key is not saved empty: $(grep "^$key=" "$ini")"
done

zt_install_from_drive_a
zt_wait_for "Press any key to return to ZUB98-DOS" 10 || zt_fail "no prompt after the batch file"
if [ -e /userxmas.zbm ]; then
  rm -f /userxmas.zbm
  zt_fail "the update was installed into the root directory"
fi
zt_has_text "Module updates installed" || zt_fail "the batch file did not report the installation"
[ -f "$work/db/userxmas.zbm" ] || zt_fail "the module did not land in the current directory"
zt_send Space
zt_wait_for "System:   PC" 20 || zt_fail "the program did not start again after the installation"
zt_send Escape
sleep 0.3
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: without a settings file the ZBM directories stay empty and F6 installs into the current directory"
