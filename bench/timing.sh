# The timing of bench/run.sh, sourced by it: every timed target is the
# ratio of two commands' medians, both timed in the same run.
#
# timeRounds runs its commands in rounds: each round is one hyperfine run
# that runs every command once, in the order given, so that the commands
# alternate (A, B, A, B ...) and every one of them sees the same machine,
# whatever else runs beside it; one warm-up round comes first and is not
# counted. The median of each command is taken over the rounds, at least
# kLeastRounds of them. A ratio of two such medians moves little when the
# machine is busy, where each absolute time moves a lot: the absolute
# times are printed beside the ratios for information only, and no target
# is an absolute time.

kLeastRounds=5
declare -A median

# leastRounds N: N, or kLeastRounds when N is fewer.
leastRounds() { if [ "$1" -lt "$kLeastRounds" ]; then echo "$kLeastRounds"; else echo "$1"; fi; }

# timeRounds FILE ROUNDS NAME COMMAND [NAME COMMAND ...]: times the
# commands (run in $dir) in ROUNDS alternating rounds after a warm-up
# round; leaves the medians (seconds) in median[NAME]. FILE names the
# round's files in $dir. $prepare, when set, is run before every run of
# every command (hyperfine --prepare).
timeRounds() {
  local file=$1 count csv="$dir/round-$1.csv" log="$dir/hyperfine-$1.log" samples="$dir/samples-$1.csv"
  count=$(leastRounds "$2")
  shift 2
  local args=() round name med
  [ -z "${prepare:-}" ] || args+=(--prepare "$prepare")
  while [ $# -gt 0 ]; do args+=(-n "$1" "$2"); shift 2; done
  : > "$samples"
  for round in $(seq 0 "$count"); do
    (cd "$dir" && hyperfine -N -i -r 1 --style basic --export-csv "$csv" "${args[@]}" >"$log" 2>&1) \
      || { cat "$log"; exit 1; }
    [ "$round" = 0 ] || tail -n +2 "$csv" | cut -d, -f1,2 >> "$samples"
  done
  while IFS=, read -r name med; do
    median["$name"]=$med
  done < <(sort -t, -k1,1 -k2,2g "$samples" | awk -F, '
    { times[$1] = times[$1] " " $2; count[$1]++ }
    END {
      for (k in times) {
        split(substr(times[k], 2), t, " ")
        c = count[k]
        print k "," (c % 2 ? t[(c + 1) / 2] : (t[c / 2] + t[c / 2 + 1]) / 2)
      }
    }')
}

# timeCommands TAG NAME COMMAND [NAME COMMAND ...]: timeRounds in
# $mameRuns rounds, the medians in median[TAG|NAME].
timeCommands() {
  local tag=$1 args=()
  shift
  while [ $# -gt 0 ]; do args+=("$tag|$1" "$2"); shift 2; done
  timeRounds "$tag" "$mameRuns" "${args[@]}"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
atMost() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# checkRatio LABEL A B LIMIT: prints the ratio of the medians A and B
# (seconds) with its target, at most LIMIT, and the two times beside it;
# a missed target sets failed.
checkRatio() {
  local r verdict=ok
  r=$(ratio "$2" "$3")
  atMost "$r" "$4" || { verdict="OVER $4x"; failed=1; }
  printf "  %-52s %6sx (target <= %s)  %-9s [%s ms against %s ms]\n" "$1" "$r" "$4" "$verdict" "$(ms "$2")" "$(ms "$3")"
}

# peakKb ARG...: the peak resident memory (KB) of one run of the command
# in $dir, with GNU time.
peakKb() { (cd "$dir" && /usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -1); }
