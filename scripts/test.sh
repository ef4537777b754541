#!/usr/bin/env bash
# Builds and runs every test: the optimised build, then the build with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase.sh
[ -n "${ROMDELTA_TOOLS_INSTALLED:-}" ] || phase "Linux tools install" bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
build() { # PRESET: configure and build
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}
for preset in release asan; do
  phase "$preset build" build "$preset"
  phase "$preset tests" ctest --preset "$preset" -j "$jobs"
done
