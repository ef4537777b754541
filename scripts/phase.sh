# Phase timing for the build, test and CI scripts, sourced by each of them.
#
#   phase NAME COMMAND [ARGS...]
#
# runs COMMAND (a program or a shell function) and prints
# "== phase NAME: N s" when it ends. The first script to source this file
# (.ci/run, or a script run alone) owns the record: when it exits it prints
# a closing table of every phase that ran, its own and those of the scripts
# it called, with the total of its whole run. A phase whose command fails
# ends the script (set -e), and the table names it as failed.
#
#   phase_record NAME SECONDS [STATUS]
#
# records a phase timed elsewhere (the fuzz targets, which run side by side).
#
#   phase_at_exit COMMAND
#
# runs COMMAND (a string, evaluated) when the script exits, before the table:
# scripts that need their own exit step use it instead of trap ... EXIT.

phase_record() { # NAME SECONDS [STATUS]
  printf '%s\t%s\t%s\n' "$1" "$2" "${3:-ok}" >>"$ROMDELTA_PHASES"
}

phase() { # NAME COMMAND...
  local name=$1
  shift
  ROMDELTA_PHASE_NAME=$name
  ROMDELTA_PHASE_START=$SECONDS
  echo "== phase $name: started"
  "$@"
  local took=$((SECONDS - ROMDELTA_PHASE_START))
  ROMDELTA_PHASE_NAME=
  echo "== phase $name: $took s"
  phase_record "$name" "$took"
}

phase_at_exit() { # COMMAND
  ROMDELTA_PHASE_EXIT_STEPS+=("$1")
}

phase_exit() {
  local status=$? step
  if [ -n "${ROMDELTA_PHASE_NAME:-}" ]; then
    local took=$((SECONDS - ROMDELTA_PHASE_START))
    echo "== phase $ROMDELTA_PHASE_NAME: failed after $took s"
    phase_record "$ROMDELTA_PHASE_NAME" "$took" failed
  fi
  for step in "${ROMDELTA_PHASE_EXIT_STEPS[@]}"; do
    eval "$step" || true
  done
  if [ "${ROMDELTA_PHASES_OWNER:-}" = "$$" ]; then
    echo
    echo "== phases (seconds)"
    awk -F'\t' '{ printf "%-44s %6d %s\n", $1, $2, ($3 == "ok" ? "" : $3) }' "$ROMDELTA_PHASES"
    printf '%-44s %6d (%d min %d s)%s\n' total "$SECONDS" $((SECONDS / 60)) $((SECONDS % 60)) \
      "$([ "$status" -eq 0 ] || echo ", failed")"
    rm -f "$ROMDELTA_PHASES"
  fi
  return "$status"
}

ROMDELTA_PHASE_EXIT_STEPS=()
ROMDELTA_PHASE_NAME=
if [ -z "${ROMDELTA_PHASES:-}" ] || [ ! -f "$ROMDELTA_PHASES" ]; then
  ROMDELTA_PHASES=$(mktemp "${TMPDIR:-/tmp}/romdelta-phases.XXXXXX")
  export ROMDELTA_PHASES
  ROMDELTA_PHASES_OWNER=$$
  SECONDS=0
fi
trap phase_exit EXIT
