# Two copies of the real program in tmux, side by side in one work directory:
# each shows its own text cheat, and the first one's export holds its own text,
# not the one the second copy opened last. Exporting again onto a name that has
# become a link to a file outside the output directory is refused and changes
# nothing there. When both have ended, neither left its scratch folder.
# Usage: bash two_instances.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
zt_sample "$build" "$work/db"

start_copy() {
  ZT_TARGET=$1
  zt_start_with_temp "$work/db" "$work/temp"
  zt_open_main "the main screen of $1 did not appear"
}

# The first copy shows the packed Doom II text.
start_copy first
zt_send_text "doom ii"
zt_wait_for "Quicksearch: doom ii" 5 || zt_fail "no quick search"
zt_send Enter
zt_wait_for "┤ Doom II: Hell on Earth ├" 5 || zt_fail "no cheat list for Doom II"
zt_send Enter
zt_wait_for "All codes of the first Doom work in Doom II" 5 || zt_fail "the first copy's text did not open"

# The second copy shows another text meanwhile.
start_copy second
zt_send Enter
zt_wait_for "Select the cheat" 5 || zt_fail "no cheat list in the second copy"
zt_send Enter
zt_wait_for "HOW TO USE THE CHEATS" 5 || zt_fail "the second copy's text did not open"

ZT_TARGET=first
zt_export_text "$work/db"
grep -q "All codes of the first Doom work in Doom II" "$exported" ||
  zt_fail "the export does not hold the first copy's text"
grep -q "HOW TO USE THE CHEATS" "$exported" && zt_fail "the export holds the second copy's text"
zt_close_export_box

# The same name once more, now a link to a file outside the output directory.
printf 'outside\n' > "$work/outside.txt"
rm "$exported"
ln -s "$work/outside.txt" "$exported"
zt_send Home  # a second F5 straight after an export does nothing
zt_send F5
zt_wait_for "Export text to file" 5 || zt_fail "F5 did not ask for a file name again"
zt_send Enter
zt_wait_for "*** ERROR ***" 5 || zt_fail "the export through a link was not refused"
[ "$(cat "$work/outside.txt")" = outside ] || zt_fail "the export wrote through the link"
zt_send x

for copy in first second; do
  ZT_TARGET=$copy
  for _ in 1 2 3; do
    zt_has_text "exit code 0" && break
    zt_send Escape
    sleep 0.5
  done
  zt_wait_for "exit code 0" 10 || zt_fail "the $copy copy did not end with code 0"
done
left=$(find "$work/temp" -mindepth 2 -maxdepth 2 -name '~ZUB_*' | head -n 1)
[ -z "$left" ] || zt_fail "a scratch folder stayed: $left"
echo "ok: two copies in one work directory; the export holds its own copy's text; no write through a link"
