#!/usr/bin/env bash
# bench/run.sh --growth: builds romdelta_growth with the release preset and
# runs it with a scratch folder under DIR (default build/bench). It prints,
# for every input shape, the best time of each size and their ratio, and
# exits 1 naming the shapes whose ratio passed its bound (see
# bench/growth.cc: 8 for four times the input, 64 for sixteen times).
#
#   bench/growth.sh [--dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/bench
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    *) echo "unknown option for --growth: $1" >&2; exit 2 ;;
  esac
done

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target romdelta_growth >/dev/null
mkdir -p "$dir/growth"
echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "timing every input shape at two sizes (best of up to five runs each, taking turns)..."
status=0
build/release/bench/romdelta_growth "$dir/growth" || status=$?
rm -rf "$dir/growth"
exit "$status"
