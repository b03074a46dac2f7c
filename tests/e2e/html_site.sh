# zbmdump --html on the sample database, read in headless chromium from
# file:// and from a plain web server (tests/node/html_site.mjs): a platform, the
# filter, a game in both languages, the search over every platform, a file
# cheat's extracted file.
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
  zt_fail "the site did not work in chromium from file://"

# The same from a plain web server on a free port of the loopback interface.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; zt_kill; rm -rf "$work"' EXIT
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || zt_fail "the web server did not start: $(cat "$work/server.log")"
HOME="$work" timeout 100 node "$node_dir/html_site.mjs" "$work/site" "http://127.0.0.1:$port/" ||
  zt_fail "the site did not work in chromium from a web server"
echo "ok: the sample's web site works in chromium from file:// and a web server, and a second run writes nothing"
