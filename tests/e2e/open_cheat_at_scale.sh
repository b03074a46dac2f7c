# A platform of 100,000 text cheats imported by zbmpack and browsed in the real
# program in tmux: a cheat of its last game opens in the viewer well within a
# second, the first time (when the module's entry index is made) and again
# (through the index), and the index stays in the work directory beside the
# game list cache. The benchmark holds the figure; this only checks loosely.
# Usage: bash open_cheat_at_scale.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
[ -x "$build/zbmpack" ] || zt_skip "no zbmpack in $build"

# 1,000 games of 100 cheats each, every cheat a text of the archive part.
src="$work/cht/Sony - PlayStation"
mkdir -p "$src"
awk -v dir="$src" 'BEGIN {
  for (g = 1; g <= 1000; g++) {
    file = sprintf("%s/Game %04d (USA).cht", dir, g)
    printf "cheats = 100\n\n" > file
    for (k = 0; k < 100; k++)
      printf "cheat%d_desc = \"Cheat %d of game %d\"\ncheat%d_code = \"8009%04X 00%02X\"\ncheat%d_enable = false\n\n",
        k, k + 1, g, k, g, k, k >> file
    close(file)
  }
}' || zt_fail "the cheat files could not be written"
"$build/zbmpack" --import-cht "$work/cht" -o "$work/db" --quiet >"$work/import.log" 2>&1 ||
  zt_fail "the import failed: $(cat "$work/import.log")"
workdir="$work/temp/~ZUB_DOS.TMP"

zt_start_with_temp "$work/db" "$work/temp"
zt_type_line "'$program'; echo \"exit code \$?\""
zt_wait_for "System:   PSX" 20 || zt_fail "the program did not start on the imported platform"

zt_send_text "game 1000"
zt_wait_for "Quicksearch: game 1000" 5 || zt_fail "no quick search"
zt_send Enter
zt_wait_for "┤ Game 1000 (USA) ├" 5 || zt_fail "Enter did not open the last game's cheat list"

# Enter on a cheat to its text in the viewer, in milliseconds.
open_ms() {  # KEY (to choose the cheat)
  zt_send "$1"
  sleep 0.2
  local start
  start=$(date +%s%N)
  zt_send Enter
  zt_wait_for "Game 1000 (USA) [" 5 || zt_fail "the cheat did not open in the viewer"
  zt_wait_for "│ Line:" 5 || zt_fail "the viewer's status line is missing"
  echo $((($(date +%s%N) - start) / 1000000))
}

first=$(open_ms End) || exit 1
[ "$first" -lt 1000 ] || zt_fail "the first cheat took $first ms to open (the entry index made)"
ls "$workdir"/*.rxi >/dev/null 2>&1 || zt_fail "no entry index in the work directory"
zt_send Escape
zt_wait_for "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the viewer"
again=$(open_ms Home) || exit 1
[ "$again" -lt 1000 ] || zt_fail "a cheat took $again ms to open through the entry index"
zt_send Escape
zt_wait_for "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the viewer"
zt_send Escape
zt_wait_gone "Select the cheat you want to view" 5 || zt_fail "Esc did not leave the cheat list"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
ls "$workdir"/*.rxi >/dev/null 2>&1 || zt_fail "the entry index did not stay in the work directory"
echo "ok: 100,000 text cheats; a cheat opened in $first ms (index made), then in $again ms"
