#!/usr/bin/env bash
# Builds the differential fuzz target of the XML fast path with clang 14
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs it.
# Seeds: fuzz/corpus/xml_fast_fuzzer/ (each file's first byte picks the
# chunk size); the working corpus and any crash input go to
# build/xml_fast_fuzz/.
#
# Usage: bash fuzz/xml_fast_fuzz.sh [seconds, default 60] [jobs, default 1]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
out=build/xml_fast_fuzz
mkdir -p "$out/work" "$out/crashes"
sources=$(ls src/listing/*.cc src/compare/*.cc src/report/*.cc src/app/run_comparison.cc)
clang++-14 -std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
  -fno-sanitize-recover=all -Isrc $sources fuzz/xml_fast_fuzzer.cc -lexpat -o "$out/xml_fast_fuzzer"
root=$(pwd)
cd "$out"  # libFuzzer writes its job logs (fuzz-N.log) here
./xml_fast_fuzzer work "$root/fuzz/corpus/xml_fast_fuzzer" -dict="$root/fuzz/xml_fast.dict" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -jobs="$jobs" -workers="$jobs" -artifact_prefix=crashes/ -print_final_stats=1
