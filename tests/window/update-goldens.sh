#!/usr/bin/env bash
# Writes the window's golden pictures (tests/window/golden/*.png) anew from what
# the renderer draws now. Run it after a change to the pictures that is meant,
# then look at the files before committing them.
# Usage: bash tests/window/update-goldens.sh [build dir]
set -euo pipefail
build=${1:-build}
cmake --build "$build" --target test_window
ZUB_UPDATE_GOLDENS=1 "$build/tests/test_window" --gtest_filter='GoldenPicture.*'
git -C "$(dirname "$0")" status --short -- golden
