#!/usr/bin/env bash
# Starts the browser on the sample database that the build made in BUILD/sample.
set -euo pipefail
build=${1:-build}
db="$build/sample"
if [ ! -d "$db" ]; then
  echo "The sample database is missing: $db (run 'make' first)." >&2
  exit 1
fi
exe=$(cd "$build" && pwd)/zub98dos
cd "$db"
exec "$exe" "${@:2}"
