#!/usr/bin/env bash
# Builds romdelta and runs it on the bundled example listings, then shows
# the report. Extra arguments (-v, -m, -s or -n) are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target romdelta >/dev/null
mkdir -p build/example
cd build/example
../release/romdelta "$@" ../../examples/old.dat ../../examples/new.dat
echo
echo "== romdelta.log"
cat romdelta.log
