#!/usr/bin/env bash
# Starts the browser on the sample database. The build's own copy (BUILD/sample)
# stays as the build made it: the program runs in a folder of the user's own,
# ${XDG_DATA_HOME:-~/.local/share}/zub98dos/sample (ZUB98_SAMPLE_HOME overrides
# it), where settings, installed updates, user modules and exported texts survive
# rebuilds. Module files missing there are copied from the build; the ones there
# are kept, so an installed update is not undone by the next build. A new folder
# gets settings whose first search directory is the folder itself.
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
# The first search directory is where the update installer puts new modules:
# this folder, not the root of drive C:.
if [ ! -e "$home/ZUB98DOS.INI" ]; then
  dos="C:$(cd "$home" && pwd | tr / '\\')"
  printf '[Settings]\r\nSearchPath1=%s\\\r\n' "$dos" >"$home/ZUB98DOS.INI"
fi
echo "Running in $home" >&2
cd "$home"
exec "$exe" "${@:2}"
