#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for the given number of
# seconds, one after the other.
#
# Each target starts from its checked-in corpus (fuzz/corpus/<target>/,
# never written to) and keeps what it learns in build/fuzz/work/<target>/.
# An input that crashes, leaks, runs out of memory or takes longer than the
# per-input timeout is written to fuzz/crashes/<target>/; the script then
# fails. Such an input is a regression case: once the fault is mended it
# stays there and the normal test run replays it.
#
# Usage: bash fuzz/run.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

failed=0
for target in listing_fuzzer comparison_fuzzer xml_fast_fuzzer archive_fuzzer; do
  dict=fuzz/listings.dict
  max_len=65536
  [ "$target" = archive_fuzzer ] && dict=fuzz/archives.dict
  if [ "$target" = xml_fast_fuzzer ]; then
    dict=fuzz/xml_fast.dict
    max_len=4096
  fi
  work=build/fuzz/work/$target
  crashes=fuzz/crashes/$target
  mkdir -p "$work" "$crashes"
  echo "== $target: ${seconds}s"
  log=build/fuzz/work/$target.log
  if ! build/fuzz/fuzz/$target "$work" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
      -dict="$dict" \
      -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    failed=1
    echo "$target found a fault; its input is in $crashes/:"
    grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" | head -20 || true
    tail -40 "$log"
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
done
exit $failed
