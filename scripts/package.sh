#!/usr/bin/env bash
# The Debian package: builds it from the release build
# (build/release/romdelta_<version>_amd64.deb), checks its file list,
# unpacks it into a scratch folder and runs the unpacked program: its
# --version against the project's version, and the example pair against
# the expected report and console.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/phase.sh
jobs=$(nproc 2>/dev/null || echo 2)
version=$(sed -n 's/^project(romdelta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build/release/romdelta_${version}_amd64.deb

make_package() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target romdelta romdelta_manual_gz
  rm -f "$deb"
  cmake --build build/release --target package
  [ -f "$deb" ] || { echo "no package $deb" >&2; return 1; }
}

check_package() {
  # Its files: exactly these, as dpkg-deb lists them.
  local want got scratch program
  want="./usr/bin/romdelta
./usr/share/bash-completion/completions/romdelta
./usr/share/doc/romdelta/README.md
./usr/share/doc/romdelta/copyright
./usr/share/doc/romdelta/report.schema.json
./usr/share/man/man1/romdelta.1.gz"
  got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
  if [ "$got" != "$want" ]; then
    echo "the package holds:" >&2
    echo "$got" >&2
    return 1
  fi
  dpkg-deb -f "$deb" Depends | grep -q 'libarchive' || { echo "no computed dependencies" >&2; return 1; }
  scratch=$(mktemp -d)
  phase_at_exit "rm -rf '$scratch'"
  dpkg-deb -x "$deb" "$scratch/root"
  program=$scratch/root/usr/bin/romdelta
  [ "$("$program" --version)" = "romdelta $version" ] || { echo "wrong --version" >&2; return 1; }
  cp examples/old.dat examples/new.dat "$scratch/"
  (cd "$scratch" && "$program" old.dat new.dat >stdout.txt)
  cmp "$scratch/stdout.txt" tests/app/expected/stdout.txt
  cmp "$scratch/romdelta.log" tests/app/expected/summary.log
  gzip -t "$scratch/root/usr/share/man/man1/romdelta.1.gz"
  bash -n "$scratch/root/usr/share/bash-completion/completions/romdelta"
  echo "package $deb: files, --version and the example pair as expected"
}

phase "Debian package build" make_package
phase "Debian package check" check_package
