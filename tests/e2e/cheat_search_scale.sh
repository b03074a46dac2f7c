# The search in cheat texts at scale in the real program in tmux: a generated
# platform of 1,000 games with 100 text cheats each (100,000 texts, packed in
# the archive part), imported with zbmpack. Esc during the index build returns
# to the list with the view as it was, saved, and the next start builds
# nothing; a search let run lists the one game whose text holds the word, well
# within the time the benchmark holds it to. F5 to another platform keeps the
# search and asks before it builds that platform's index.
# Usage: bash cheat_search_scale.sh <zub98dos> <build dir>
set -u
ZT_ROWS=33
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

[ -x "$build/zbmpack" ] || zt_skip "no zbmpack in $build"
system="$work/src/Nintendo - Super Nintendo Entertainment System"
mkdir -p "$system" || zt_fail "cannot make $system"
awk -v dir="$system" 'BEGIN {
  for (g = 0; g < 1000; g++) {
    file = sprintf("%s/Game %04d (USA).cht", dir, g)
    printf "cheats = 100\n\n" > file
    for (k = 0; k < 100; k++) {
      word = (g == 777 && k == 5) ? "Zorblax" : "Infinite lives"
      printf "cheat%d_desc = \"%s %d\"\ncheat%d_code = \"7E%06X\"\ncheat%d_enable = false\n\n",
        k, word, k, k, g * 100 + k, k >> file
    }
    close(file)
  }
}' || zt_fail "cannot write the cheat files"
mkdir -p "$work/src/Sony - PlayStation" || zt_fail "cannot make the second system"
printf 'cheats = 1\n\ncheat0_desc = "Zorblax mode"\ncheat0_code = "80097C00+423F"\ncheat0_enable = false\n' \
  >"$work/src/Sony - PlayStation/Other Game (USA).cht"
"$build/zbmpack" --import-cht "$work/src" -o "$work/db" --quiet >"$work/import.log" 2>&1 ||
  zt_fail "the import failed: $(cat "$work/import.log")"
workdir="$work/temp/~ZUB_DOS.TMP"
settings="$work/db/ZUB98DOS.INI"

search() {  # WORDS
  zt_send F7
  zt_wait_for "Search in cheat texts" 5 || zt_fail "F7 does not offer the search in cheat texts"
  zt_send Down Down Down Down Enter
  zt_wait_for "Search for:" 5 || zt_fail "no box asks for the words"
  zt_send_text "$1"
  zt_send Enter
}

start() {
  zt_type_line "'$program'; echo \"exit code \$?\""
  zt_dismiss_until "System:   SNES" || zt_fail "the program did not start on the generated platform"
  zt_wait_for "Game 0000 (USA)" 20 || zt_fail "the list of all games did not come"
}

zt_start_with_temp "$work/db" "$work/temp"
start

# Esc right behind the words: the build stops, the view stays as it was.
search "zorblax"
zt_send Escape
zt_wait_for "Game 0000 (USA)" 20 || zt_fail "Esc during the build did not return to the list"
zt_lacks_text "Cheats 'zorblax'" || zt_fail "the search view stayed on after Esc"
[ ! -f "$workdir/snes.txi" ] || zt_fail "Esc during the build left an index"
grep -q "ViewTyp= 0" "$settings" || zt_fail "the view before the search is not saved: $(cat "$settings")"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"

# The next start is not a build: the list comes at once, no index is made.
zt_type_line "clear"
start
[ ! -f "$workdir/snes.txi" ] || zt_fail "the start after Esc built the index"

# Let run, the search builds the index once and lists the one game.
began=$(date +%s%N)
search "zorblax"
zt_wait_for "Game 0777 (USA)" 60 || zt_fail "the search did not list the game whose text holds the word"
took_ms=$((($(date +%s%N) - began) / 1000000))
zt_lacks_text "Game 0000 (USA)" || zt_fail "a game without the word is listed"
[ -f "$workdir/snes.txi" ] || zt_fail "no index of the cheat texts in the work directory"
grep -q "ViewTyp= 4" "$settings" || zt_fail "the search view is not saved"
# Loosely: the benchmark holds 670,000 cheats to 5 s; these are far fewer.
[ "$took_ms" -le 20000 ] || zt_fail "the first search took $took_ms ms"

# F5 with the search on: the other platform's index is built only when asked.
zt_send F5
zt_wait_for "Platform selection" 5 || zt_fail "F5 did not open the platform selection"
zt_send Down
zt_send Enter
zt_wait_for "of this platform is missing" 20 || zt_fail "no box offers to build the other platform's index"
[ ! -f "$workdir/psx.txi" ] || zt_fail "F5 built the other platform's index without asking"
zt_send Escape
zt_wait_for "Other Game (USA)" 20 || zt_fail "Esc in the box did not list all entries"
grep -q "ViewTyp= 0" "$settings" || zt_fail "going back to all entries is not saved"
[ ! -f "$workdir/psx.txi" ] || zt_fail "the answer Esc built the index"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "Esc did not end the program with code 0"
echo "ok: search in cheat texts on 100,000 texts in $took_ms ms; Esc during the build keeps the view; F5 asks"
