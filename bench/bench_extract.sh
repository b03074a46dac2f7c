#!/bin/bash
# Throughput of the extractor on a 50 MB stored entry (plain and AES-encrypted)
# beside cp of the same bytes. Usage: bench/bench_extract.sh [build dir]
set -euo pipefail
build=${1:-$(dirname "$0")/../build}
ninja -C "$build" bench_extract >/dev/null
"$build/bench/bench_extract" --benchmark_format=console --benchmark_counters_tabular=true
