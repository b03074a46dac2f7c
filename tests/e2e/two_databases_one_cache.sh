# The real program in tmux on two databases that share one work directory (the
# same TEMP) and whose index modules have the same name and issue texts but hold
# different games: each shows its own games, never the list cached for the other.
# Usage: bash two_databases_one_cache.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"
source_dir="$(dirname "$0")/../../data/sample/pc"
[ -d "$source_dir" ] || zt_skip "no sample source at $source_dir"

# Database A is the sample; B's index module has one game renamed.
zt_sample "$build" "$work/a"
zt_sample "$build" "$work/b"
cp -r "$source_dir" "$work/pc"
game=$(grep -rl '^name: ' "$work/pc/games/a" | head -n 1)
sed -i 's/^name: .*/name: Aardvark Unique B/' "$game"
"$build/zbmpack" --module "$work/pc" -o "$work/b" --quiet || zt_fail "zbmpack failed"
cmp -s "$work/a/index.zbm" "$work/b/index.zbm" && zt_fail "the two index modules are the same"

zt_start_with_temp "$work/a" "$work/temp"
zt_open_main "database A: the main screen did not appear"
zt_has_text "Aardvark Unique B" && zt_fail "database A shows B's game"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "database A: the program did not end with code 0"
zt_type_line "clear; cd '$work/b'"
zt_wait_prompt 10 || zt_fail "the shell did not come back"
zt_open_main "database B: the main screen did not appear"
zt_wait_for "Aardvark Unique B" 5 || zt_fail "database B shows the list cached for A"
zt_send Escape
zt_wait_for "exit code 0" 10 || zt_fail "database B: the program did not end with code 0"
echo "ok: two databases with index modules of one name and issue texts each show their own games"
