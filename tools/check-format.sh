#!/usr/bin/env bash
# Checks that every C++ file in the tree is formatted as .clang-format says.
# Shows clang-format's messages for each file that is not, lists them, and exits 1.
# Usage: tools/check-format.sh [FILE...]   (no files: every tracked C++ file)
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
command -v "$formatter" >/dev/null || { echo "check-format: $formatter is not installed" >&2; exit 2; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
fi
unformatted=()
for f in "${files[@]}"; do
  "$formatter" --style=file --dry-run --Werror "$f" || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  for f in "${unformatted[@]}"; do
    echo "$f: not formatted as .clang-format says (clang-format-14 -i $f formats it)" >&2
  done
  echo "${#unformatted[@]} of ${#files[@]} files are not formatted" >&2
  exit 1
fi
echo "all ${#files[@]} files formatted"
