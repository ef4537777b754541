#!/usr/bin/env bash
# Which lines and branches of the program the tests run: builds the preset
# "coverage" (gcov counters, updated atomically because loading and
# comparing run on two threads) in build/coverage, runs the whole test
# suite there and prints, per source file of src/, the share of lines and of
# branches that ran, then the totals.
#
# A tool for developers, not a gate: no figure makes anything fail. The
# script's status is that of the test run (the summary is printed either
# way). The counters start from zero on every run.
#
# Usage: bash scripts/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if ! command -v gcovr >/dev/null; then
  echo "installing: gcovr"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq gcovr
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs"
find build/coverage -name '*.gcda' -delete
status=0
ctest --preset coverage -j "$jobs" || status=$?

summary=build/coverage/coverage-summary.json
# Branches that only the compiler's exception handling adds, and those it
# knows cannot be taken, are not counted: no test could take them.
gcovr --root . --object-directory build/coverage --filter 'src/' \
  --exclude-throw-branches --exclude-unreachable-branches \
  --gcov-executable gcov --json-summary "$summary" --json-summary-pretty >/dev/null
python3 - "$summary" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
def share(covered, total):
    return f"{100.0 * covered / total:6.1f}%" if total else "     -"
print(f"{'file':<40} {'lines':>15} {'':>7} {'branches':>15} {'':>7}")
for f in sorted(data["files"], key=lambda f: f["filename"]):
    print(f"{f['filename']:<40} {f['line_covered']:>7}/{f['line_total']:<7} "
          f"{share(f['line_covered'], f['line_total'])} "
          f"{f['branch_covered']:>7}/{f['branch_total']:<7} "
          f"{share(f['branch_covered'], f['branch_total'])}")
print(f"{'total':<40} {data['line_covered']:>7}/{data['line_total']:<7} "
      f"{share(data['line_covered'], data['line_total'])} "
      f"{data['branch_covered']:>7}/{data['branch_total']:<7} "
      f"{share(data['branch_covered'], data['branch_total'])}")
PY
exit $status
