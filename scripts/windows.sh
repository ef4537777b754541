#!/usr/bin/env bash
# The Windows build: installs the cross tools when missing, builds the static
# libraries once (kept under build/windows-deps, and outside the checkout for
# other checkouts: scripts/windows-deps.sh), cross-builds
# build/windows/romdelta.exe with the windows preset, runs the test suite
# under wine through CTest, and makes the package
# build/windows/romdelta-<version>-win64.zip.
#
# Wine's server runs for the whole build and test run, persistent (-p), with
# its prefix under build/wine, and is stopped at the end: started by the
# first test instead, the server and its services would inherit that test's
# output pipe and keep it open, and CTest would wait for it until the
# test's timeout. The gtest discovery during the build runs under wine too.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
source scripts/phase.sh
[ -n "${ROMDELTA_TOOLS_INSTALLED:-}" ] || phase "Windows tools install" bash scripts/install-windows-tools.sh
phase "Windows libraries" env ROMDELTA_JOBS="$jobs" bash scripts/windows-deps.sh

# The same wine settings as the windows preset's environment.
export WINEPREFIX=$PWD/build/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true
phase_at_exit 'wineserver -k >/dev/null 2>&1'
start_wine() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot --init </dev/null >/dev/null 2>&1
}
phase "wine start" start_wine

build() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
}
phase "windows build" build
phase "windows tests" ctest --preset windows -j "$jobs"
phase "windows package" cmake --build --preset windows --target package
