#!/usr/bin/env bash
# Starts the browser on the sample database. The build's own copy (BUILD/sample)
# stays as the build made it: the program runs in a folder of the user's own,
# ${XDG_DATA_HOME:-~/.local/share}/zub98dos/sample (ZUB98_SAMPLE_HOME overrides
# it), where settings, installed updates, user modules and exported texts survive
# rebuilds. Module files missing there are copied from the build; the ones there
# are kept, so an installed update is not undone by the next build.
set -euo pipefail
build=${1:-build}
db="$build/sample"
if [ ! -d "$db" ]; then
  echo "The sample database is missing: $db (run 'make' first)." >&2
  exit 1
fi
exe=$(cd "$build" && pwd)/zub98dos
home=${ZUB98_SAMPLE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/zub98dos/sample}
mkdir -p "$home"
cp -n "$db"/*.zbm "$home/"
echo "Running in $home" >&2
cd "$home"
exec "$exe" "${@:2}"
