#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for the given number of
# seconds. The targets run side by side, as many at a time as there are
# processors (each libFuzzer run uses one), so that each still gets a whole
# processor for its seconds.
#
# Each target starts from its checked-in corpus (fuzz/corpus/<target>/,
# never written to) and keeps what it learns in build/fuzz/work/<target>/.
# An input that crashes, leaks, runs out of memory or takes longer than the
# per-input timeout is written to fuzz/crashes/<target>/; the script then
# fails. Such an input is a regression case: once the fault is mended it
# stays there and the normal test run replays it.
#
# Usage: bash fuzz/run.sh [seconds per target, default 60]
#        bash fuzz/run.sh --build-only   (the targets built, none run)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase.sh
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
targets=(listing_fuzzer comparison_fuzzer xml_fast_fuzzer archive_fuzzer)

build() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
}
phase "fuzz build" build
[ "$seconds" = --build-only ] && exit 0

# fuzz TARGET: runs it for the seconds given, its output in its log, and
# leaves its exit status in build/fuzz/work/TARGET.status.
fuzz() {
  local target=$1 dict=fuzz/listings.dict max_len=65536 status=0 start=$SECONDS
  [ "$target" = archive_fuzzer ] && dict=fuzz/archives.dict
  if [ "$target" = xml_fast_fuzzer ]; then
    dict=fuzz/xml_fast.dict
    max_len=4096
  fi
  local work=build/fuzz/work/$target crashes=fuzz/crashes/$target
  mkdir -p "$work" "$crashes"
  # A request of more than 2 GB from a C library (libarchive sizes some
  # tables from a header's fields) fails as it would on a machine without
  # the room, which the program reports as a damaged or refused input,
  # rather than counting as the fuzzer's out-of-memory fault.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=2048 \
  build/fuzz/fuzz/$target "$work" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -dict="$dict" -artifact_prefix="$crashes/" -print_final_stats=1 \
    >"build/fuzz/work/$target.log" 2>&1 || status=$?
  echo "$status" >"build/fuzz/work/$target.status"
  echo "== phase fuzz $target: $((SECONDS - start)) s"
  phase_record "fuzz $target (side by side)" $((SECONDS - start)) "$([ "$status" = 0 ] && echo ok || echo failed)"
}

run_all() {
  local target running=0
  for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    echo "== $target: ${seconds}s"
    rm -f "build/fuzz/work/$target.status"
    fuzz "$target" &
    running=$((running + 1))
  done
  wait
}
phase "fuzz targets, $jobs at a time" run_all

failed=0
for target in "${targets[@]}"; do
  log=build/fuzz/work/$target.log
  crashes=fuzz/crashes/$target
  echo "== $target"
  if [ "$(cat "build/fuzz/work/$target.status" 2>/dev/null)" != 0 ]; then
    failed=1
    echo "$target found a fault; its input is in $crashes/:"
    grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" | head -20 || true
    tail -40 "$log"
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
done
exit $failed
