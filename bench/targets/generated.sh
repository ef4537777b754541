# bench/run.sh's targets on the generated listinfo pair, sourced by it:
# every mode against wc -l (the floor: just reading both files) and diff,
# -u against the same run without it, the peak memory, and with
# --callgrind and --scaling the instruction count and the growth.

# The listing pair of each timed tag, as file names in $dir.
declare -A oldOf newOf

# generate GAMES: writes the pair for that size once (kept between runs).
generate() {
  local n=$1 old="$dir/old-$1-$seed.dat" new="$dir/new-$1-$seed.dat"
  oldOf[$n]="old-$n-$seed.dat"
  newOf[$n]="new-$n-$seed.dat"
  if [ ! -s "$old" ] || [ ! -s "$new" ]; then
    echo "generating $n games (seed $seed)..."
    "$gen" --games "$n" --seed "$seed" --out-old "$old" --out-new "$new" | sed 's/^/  /'
  fi
}

modes=("" -v -m -s -n)
label() { if [ -z "$1" ]; then echo "romdelta"; else echo "romdelta $1"; fi; }

# timeAll TAG...: times wc -l, diff and every mode on the pair of each tag
# given (a size, or mame), all in the same alternating rounds ($rounds of
# them, default $runs), so that every command and every size sees the same
# load; leaves the medians in median[TAG|<name>].
timeAll() {
  local tag args=() n m old new
  tag=$(IFS=-; echo "$*")
  for n in "$@"; do
    old=${oldOf[$n]}
    new=${newOf[$n]}
    args+=("$n|wc -l" "wc -l $old $new" "$n|diff" "diff $old $new")
    for m in "${modes[@]}"; do args+=("$n|$(label "$m")" "$romdelta${m:+ $m} $old $new"); done
  done
  timeRounds "$tag" "${rounds:-$runs}" "${args[@]}"
}

# modeTable TAG LIMIT [BYTES]: the medians of timeAll TAG, each mode's
# ratio to wc -l (the target: at most LIMIT) and to diff, and, given the
# pair's bytes, the bytes per second for information.
modeTable() {
  local tag=$1 limit=$2 bytes=${3:-} wc df name t verdict m rate
  wc=${median["$tag|wc -l"]}
  df=${median["$tag|diff"]}
  printf "%-14s %9s %9s %10s %10s\n" command "x wc -l" "x diff" "median ms" "${bytes:+MB/s}"
  for name in "wc -l" "diff"; do
    t=${median["$tag|$name"]}
    printf "%-14s %9s %9s %10s\n" "$name" "$(ratio "$t" "$wc")" "$(ratio "$t" "$df")" "$(ms "$t")"
  done
  for m in "${modes[@]}"; do
    name=$(label "$m")
    t=${median["$tag|$name"]}
    verdict=ok
    atMost "$(ratio "$t" "$wc")" "$limit" || { verdict="OVER ${limit}x wc -l"; failed=1; }
    rate=
    [ -n "$bytes" ] && rate=$(awk -v b="$bytes" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')
    printf "%-14s %9s %9s %10s %10s  %s\n" "$name" "$(ratio "$t" "$wc")" "$(ratio "$t" "$df")" "$(ms "$t")" \
      "$rate" "$verdict"
  done
}

benchGenerated() {
  generate "$games"
  old="$dir/old-$games-$seed.dat"
  new="$dir/new-$games-$seed.dat"
  oldSize=$(stat -c %s "$old")
  newSize=$(stat -c %s "$new")
  combined=$((oldSize + newSize))

  echo
  echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "listings: $old ($oldSize bytes), $new ($newSize bytes)"
  echo "  $(grep -c '^	rom (' "$old") and $(grep -c '^	rom (' "$new") ROM statements"
  echo
  echo "timing $(leastRounds "$runs") alternating rounds of every command (hyperfine, medians; target: every mode at most 8x wc -l)..."
  timeAll "$games"
  modeTable "$games" 8

  echo
  echo "the update datafile: -v -u beside -v, $(leastRounds "$runs") alternating rounds..."
  timeRounds update "$runs" "update|plain" "$romdelta -v ${oldOf[$games]} ${newOf[$games]}" \
    "update|update" "$romdelta -v -u update.dat ${oldOf[$games]} ${newOf[$games]}"
  checkRatio "romdelta -v -u against romdelta -v" "${median[update|update]}" "${median[update|plain]}" 1.10

  echo
  local peak=0 kb m verdict
  for m in "${modes[@]}"; do
    kb=$(peakKb "$romdelta" ${m:+"$m"} "$old" "$new")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  verdict=ok
  atMost $((peak * 1024)) $((2 * combined)) || { verdict="OVER 2x the listings"; failed=1; }
  echo "peak RSS (largest of the five modes): $peak KB = $(ratio $((peak * 1024)) "$combined") x the combined listing size  $verdict"

  if [ "$callgrind" = 1 ]; then
    echo
    echo "counting instructions of a whole -v run (callgrind)..."
    local out="$dir/callgrind.out" instructions perByte
    instructions=$(cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "$romdelta" -v "$old" "$new" 2>&1 >/dev/null \
      | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')
    perByte=$(ratio "$instructions" "$combined")
    verdict=ok
    atMost "$perByte" 15 || { verdict="OVER 15"; failed=1; }
    echo "instructions: $instructions for $combined input bytes = $perByte per byte  $verdict"
  fi

  if [ "$scaling" = 1 ]; then
    local half=$((games / 2)) double=$((games * 2)) name h f d up up2
    generate "$half"
    generate "$double"
    echo
    echo "timing $(leastRounds "$runs") alternating rounds of every command at $half, $games and $double games"
    echo "(target: doubling the input at most doubles romdelta's time, within 15%)..."
    timeAll "$half" "$games" "$double"
    printf "%-14s %11s %11s %10s %10s %10s\n" command "full/half" "double/full" "half ms" "full ms" "double ms"
    for name in "wc -l" "diff" "romdelta" "romdelta -v" "romdelta -m" "romdelta -s" "romdelta -n"; do
      h=${median["$half|$name"]}
      f=${median["$games|$name"]}
      d=${median["$double|$name"]}
      up=$(ratio "$f" "$h")
      up2=$(ratio "$d" "$f")
      verdict=
      if [ "${name%% *}" = romdelta ]; then
        verdict=ok
        { atMost "$up" 2.3 && atMost "$up2" 2.3; } || { verdict="MORE THAN 2x +15%"; failed=1; }
      fi
      printf "%-14s %11s %11s %10s %10s %10s  %s\n" "$name" "$up" "$up2" "$(ms "$h")" "$(ms "$f")" "$(ms "$d")" "$verdict"
    done
  fi
}
