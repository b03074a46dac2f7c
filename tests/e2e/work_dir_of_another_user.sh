# The real program in tmux without TEMP and TMP, where another user has made
# the work directory first (at the per-user name and at the fixed name older
# releases used) and planted a link at the resource scratch name: the program
# refuses the directory, names it and says how to set TEMP, ends with code 1
# and gives the terminal back, and the file the link points at is unchanged.
# Usage: bash work_dir_of_another_user.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

[ "$(id -u)" = 0 ] || zt_skip "only root can make a directory another user owns"
chmod 755 "$work"
zt_sample "$build" "$work/db"
mkdir "$work/host"
chmod 1777 "$work/host"
printf 'precious\n' > "$work/victim.txt"
for name in "~ZUB_DOS-$(id -u).TMP" "~ZUB_DOS.TMP"; do
  planted="$work/host/$name"
  mkdir "$planted"
  ln -s "$work/victim.txt" "$planted/~zub_res.tmp"
  ln -s "$work/victim.txt" "$planted/index.tmp"
  chown -h nobody "$planted" "$planted/~zub_res.tmp" "$planted/index.tmp"
  chmod 777 "$planted"
done

zt_start_shell "$work/db" || zt_fail "tmux did not start"
zt_type_line "env -u TEMP -u TMP -u XDG_RUNTIME_DIR TMPDIR='$work/host' '$program'; echo \"exit code \$?\""
# The command line itself holds the words "exit code"; the wait is for its result.
zt_poll zt_has_text 20 "exit code 1" || true
[ "$(cat "$work/victim.txt")" = precious ] || zt_fail "the file behind the planted link was changed"
zt_has_text "exit code 1" || zt_fail "the program did not end with code 1"
zt_has_text "cannot use the work directory" || zt_fail "no word of the refused work directory"
zt_has_text "~ZUB_DOS-$(id -u).TMP" || zt_fail "the message does not name the directory"
zt_has_text "because it belongs to another user." || zt_fail "the message does not say why"
zt_has_text "Set TEMP to a directory of your own" || zt_fail "the message does not say how to set TEMP"
[ "$(zt_pane_modes)" = "alternate=0 mouse=0 cursor=1 wrap=1" ] || zt_fail "the terminal was not given back"
echo "ok: another user's work directory refused with its name and the way out; the linked file unchanged"
