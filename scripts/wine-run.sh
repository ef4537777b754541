#!/usr/bin/env bash
# The Windows build's test runner (the windows preset's cross-compiling
# emulator): runs one Windows program under wine, as CTest and the test
# discovery ask.
#
# On a loaded machine wine now and then fails to start a program at all: it
# ends at once with a failure, having written nothing. Every program run
# here writes to standard output before it does anything else (the test
# program's first line is GoogleTest's "Running main()", and the discovery's
# listing is the output itself), so a failure with an empty standard output
# is a start that failed, never a test's result. Such a start is tried
# again, at most five times with a growing pause, and then reported as the
# harness's failure with wine's status. A run that wrote anything keeps its
# own status and output, exactly as wine gave them.
set -u
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 125
trap 'rm -f "$out"' EXIT
attempts=5
for ((attempt = 1; attempt <= attempts; attempt++)); do
  wine "$@" | tee "$out"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ -s "$out" ]; then
    exit "$status"
  fi
  [ "$attempt" -lt "$attempts" ] && sleep "$attempt"
done
echo "wine-run: could not start $1 under wine: status $status with no output, $attempts attempts" >&2
exit "$status"
