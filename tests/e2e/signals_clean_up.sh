# SIGTERM, SIGHUP and Ctrl+C (SIGINT) while the real program in tmux shows a text cheat
# that was decrypted out of its module: the program dies of the signal and
# neither the decrypted member nor the viewer's text stays in the work directory.
# Usage: bash signals_clean_up.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
zt_sample "$build" "$work/db"

zt_start_with_temp "$work/db" "$work/temp"
for ending in TERM:143 HUP:129 C-c:130; do
  zt_send C-l
  zt_open_main
  zt_send_text "doom ii"
  zt_wait_for "Quicksearch: doom ii" 5 || zt_fail "no quick search"
  zt_send Enter
  zt_wait_for "┤ Doom II: Hell on Earth ├" 5 || zt_fail "no cheat list for Doom II"
  zt_send Enter
  zt_wait_for "All codes of the first Doom work in Doom II" 5 || zt_fail "the packed text did not open"
  shown=$(find "$work/temp" -type f \( -name '~zub_vw.tmp' -o -regex '.*/[0-9]+' \) | wc -l)
  [ "$shown" -ge 2 ] || zt_fail "the viewer's text and the decrypted member are not where they are looked for"
  if [ "${ending%:*}" = C-c ]; then
    zt_send C-c
  else
    pkill -"${ending%:*}" -x -P "$(zt_pane_pid)" zub98dos || zt_fail "$ending: no program to signal"
  fi
  # After Ctrl+C the shell drops the rest of the line: its prompt is the sign.
  if [ "${ending%:*}" = C-c ]; then
    zt_wait_prompt 10 || zt_fail "$ending: the program did not end"
  else
    zt_wait_for "exit code ${ending#*:}" 10 || zt_fail "$ending: the program did not die of the signal"
  fi
  left=$(find "$work/temp" \( -name '~zub_*' -o -regex '.*/[0-9]+' \) | head -n 1)
  [ -z "$left" ] || zt_fail "$ending left $left"
done
echo "ok: after SIGTERM, SIGHUP and Ctrl+C no decrypted member or viewer text stays"
