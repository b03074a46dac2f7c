# zbmdump --html on the sample database, read in headless chromium from
# file:// (tests/node/html_site.mjs): a platform, the filter, a game in both
# languages, the search over every platform, a file cheat's extracted file.
# A second run over the unchanged database writes no file.
# Usage: bash html_site.sh <zub98dos> <build dir>
set -u
. "$(dirname "$0")/lib/tmux.sh"
zt_begin "$@"

node_dir="$(cd "$(dirname "$0")/../node" && pwd)"
[ -x "$build/zbmdump" ] || zt_skip "no zbmdump in $build"
[ -d "$build/sample" ] || zt_skip "no sample database in $build/sample"
command -v node >/dev/null || zt_skip "no node"
[ -x /usr/bin/chromium ] || zt_skip "no chromium (tools/bootstrap.sh installs it)"
[ -e "$node_dir/node_modules/puppeteer-core/package.json" ] ||
  zt_skip "no puppeteer-core (tools/bootstrap.sh installs it)"

"$build/zbmdump" --html "$build/sample" -o "$work/site" >"$work/first.log" 2>&1 ||
  zt_fail "zbmdump --html failed: $(cat "$work/first.log")"
"$build/zbmdump" --html "$build/sample" -o "$work/site" >"$work/second.log" 2>&1 ||
  zt_fail "the second zbmdump --html failed: $(cat "$work/second.log")"
grep -q " 0 files written," "$work/second.log" ||
  zt_fail "the second run over the same database wrote files: $(cat "$work/second.log")"

HOME="$work" timeout 100 node "$node_dir/html_site.mjs" "$work/site" ||
  zt_fail "the site did not work in chromium"
echo "ok: the sample's web site works in chromium, and a second run writes nothing"
