#!/usr/bin/env bash
# The Windows build's test runner (the windows preset's cross-compiling
# emulator): runs one Windows program under wine, as CTest and the test
# discovery ask.
#
# Two failures are wine's, never a test's result, and such a run is tried
# again, at most five times in all with a growing pause, then reported as
# the harness's failure with wine's status:
# - On a loaded machine wine now and then fails to start a program at all:
#   it ends at once with a failure, having written nothing. Every program
#   run here writes to standard output before it does anything else (the
#   test program's first line is GoogleTest's "Running main()", and the
#   discovery's listing is the output itself), so a failure with an empty
#   standard output is a start that failed.
# - Wine's client in a process (the test program, or a program it runs) can
#   lose its connection to the wine server; it then prints "wine client
#   error:" and the process goes on without its system calls, so the test
#   fails on output the program never gave. A failed run that printed that
#   line is run again.
# Any other run keeps its own status and output, exactly as wine gave them
# (standard output as it comes, standard error when the run ends).
set -u
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 125
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 125
trap 'rm -f "$out" "$err"' EXIT
attempts=5
for ((attempt = 1; attempt <= attempts; attempt++)); do
  wine "$@" 2>"$err" | tee "$out"
  status=${PIPESTATUS[0]}
  cat "$err" >&2
  [ "$status" -eq 0 ] && exit 0
  if grep -q "wine client error:" "$out" "$err"; then
    reason="wine lost its server connection"
  elif [ ! -s "$out" ]; then
    reason="no output"
  else
    exit "$status"
  fi
  if [ "$attempt" -lt "$attempts" ]; then
    echo "wine-run: $reason (status $status); running $1 again" >&2
    sleep "$attempt"
  fi
done
echo "wine-run: could not run $1 under wine: $reason (status $status), $attempts attempts" >&2
exit "$status"
