# bench/run.sh --packs and --softlist, sourced by it: MAME's software lists
# of two releases (../shared/data/mame/hash-0.228.tar.xz and
# hash-0.251.tar.xz, unpacked once into $dir/softlist).
#
# --packs: every mode on the two folders as packs, on four processors
# (taskset -c 0-3), beside cat of the same files, in alternating rounds:
# at most 4 times cat; and each mode's peak memory at most the largest
# single pair's (the list whose two files are largest together, its
# largest mode) times the four threads plus 32 MB.
#
# --softlist: every mode, wc -l and diff on the pair of the largest list
# (cpc_flop), and every mode on all lists present in both, one pair after
# another, beside wc -l on the same files (all in one run, and pair by
# pair), in alternating rounds (for information); then the lists loaded
# alone (romdelta_load_rate, which alternates the files) beside arcade XML:
# a cut of each MAME release's listing of the same size as its cpc_flop
# (the first machines of it) and the whole listings, repeated in one
# process (for information), and the lists and cuts again, each load in a
# fresh process (--fresh: into fresh memory, as a run loads a listing,
# where loads repeated in one process reuse the memory the load before
# freed). The target: in fresh processes the software list is read no
# slower per byte than the arcade cut, within 10%.

# Unpacks the two releases' software lists into $dir/softlist once and sets
# sl to that folder (and mameData to the shared data); fails when the shared
# data lacks them.
unpackSoftwareLists() {
  mameData=$root/../shared/data/mame
  [ -s "$mameData/hash-0.228.tar.xz" ] && [ -s "$mameData/hash-0.251.tar.xz" ] || return 1
  sl=$dir/softlist
  mkdir -p "$sl"
  local r
  for r in 0.228 0.251; do
    [ -d "$sl/hash-$r" ] || { echo "unpacking hash-$r..."; tar -C "$sl" -xJf "$mameData/hash-$r.tar.xz"; }
  done
}

benchPacks() {
  echo
  if ! unpackSoftwareLists; then
    echo "no software lists in $root/../shared/data/mame: the packs are not timed"
    return
  fi
  local cpus="taskset -c 0-3" pbytes cmds m name t ct largest pairKb kb bound verdict
  pbytes=$(du -cb "$sl/hash-0.228" "$sl/hash-0.251" | tail -1 | cut -f1)
  echo "software lists: hash-0.228 ($(ls "$sl/hash-0.228" | grep -c '\.xml$') lists), hash-0.251 ($(ls "$sl/hash-0.251" | grep -c '\.xml$') lists), $pbytes bytes in all"
  echo "timing $(leastRounds "$mameRuns") alternating rounds of every mode on four processors ($cpus) beside cat (target: at most 4x cat)..."
  cmds=(cat "$cpus sh -c 'cat softlist/hash-0.228/* softlist/hash-0.251/* >/dev/null'")
  for m in "${modes[@]}"; do cmds+=("$(label "$m")" "$cpus $romdelta${m:+ $m} softlist/hash-0.228 softlist/hash-0.251"); done
  timeCommands packs "${cmds[@]}"
  ct=${median["packs|cat"]}
  printf "%-14s %9s %10s\n" command "x cat" "median ms"
  printf "%-14s %9s %10s\n" cat "1.00" "$(ms "$ct")"
  for m in "${modes[@]}"; do
    name=$(label "$m")
    t=${median["packs|$name"]}
    verdict=ok
    atMost "$(ratio "$t" "$ct")" 4 || { verdict="OVER 4x cat"; failed=1; }
    printf "%-14s %9s %10s  %s\n" "$name" "$(ratio "$t" "$ct")" "$(ms "$t")" "$verdict"
  done
  # The largest single pair: the list whose two files are largest together.
  largest=$(cd "$sl" && for f in hash-0.228/*.xml; do
    b=hash-0.251/${f#hash-0.228/}
    [ -f "$b" ] && echo "$(( $(stat -c %s "$f") + $(stat -c %s "$b") )) ${f#hash-0.228/}"
  done | sort -n | tail -1 | cut -d' ' -f2)
  pairKb=0
  for m in "${modes[@]}"; do
    kb=$(peakKb "$romdelta" ${m:+"$m"} "softlist/hash-0.228/$largest" "softlist/hash-0.251/$largest")
    [ "$kb" -gt "$pairKb" ] && pairKb=$kb
  done
  bound=$((pairKb * 4 + 32 * 1024))
  echo "largest single pair: $largest, peak RSS $pairKb KB; bound for four threads: $bound KB"
  for m in "${modes[@]}"; do
    kb=$(peakKb $cpus "$romdelta" ${m:+"$m"} softlist/hash-0.228 softlist/hash-0.251)
    verdict=ok
    atMost "$kb" "$bound" || { verdict="OVER the bound"; failed=1; }
    printf "  peak RSS of %-12s %8s KB  %s\n" "$(label "$m")" "$kb" "$verdict"
  done
}

benchSoftlist() {
  echo
  if ! unpackSoftwareLists; then
    echo "no software lists in $root/../shared/data/mame: they are not timed"
    return
  fi
  local count ccombined acombined wc name t f cmds m loads r cut size s a verdict
  (cd "$sl/hash-0.228" && ls -- *.xml) | while read -r f; do
    [ -e "$sl/hash-0.251/$f" ] && echo "$f"
  done > "$sl/common.txt"
  count=$(wc -l < "$sl/common.txt")
  oldOf[cpc_flop]=softlist/hash-0.228/cpc_flop.xml
  newOf[cpc_flop]=softlist/hash-0.251/cpc_flop.xml
  ccombined=$(( $(stat -c %s "$dir/${oldOf[cpc_flop]}") + $(stat -c %s "$dir/${newOf[cpc_flop]}") ))
  echo "cpc_flop pair: $ccombined bytes of XML; timing $(leastRounds "$mameRuns") alternating rounds of every command on it..."
  rounds=$mameRuns timeAll cpc_flop
  wc=${median["cpc_flop|wc -l"]}
  printf "%-14s %9s %10s %10s\n" command "x wc -l" "median ms" "XML MB/s"
  for name in "wc -l" "diff" "romdelta" "romdelta -v" "romdelta -m" "romdelta -s" "romdelta -n"; do
    t=${median["cpc_flop|$name"]}
    printf "%-14s %9s %10s %10s\n" "$name" "$(ratio "$t" "$wc")" "$(ms "$t")" \
      "$(awk -v b="$ccombined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')"
  done

  acombined=0
  while read -r f; do
    acombined=$((acombined + $(stat -c %s "$sl/hash-0.228/$f") + $(stat -c %s "$sl/hash-0.251/$f")))
  done < "$sl/common.txt"
  echo
  echo "all $count lists present in both ($acombined bytes of XML), one pair after another; $(leastRounds "$mameRuns") alternating rounds..."
  cmds=("wc -l" "sh -c 'cd softlist && wc -l \$(sed \"s|^|hash-0.228/|\" common.txt) \$(sed \"s|^|hash-0.251/|\" common.txt) >/dev/null'")
  cmds+=("wc -l per pair" "sh -c 'cd softlist && while read -r f; do wc -l hash-0.228/\$f hash-0.251/\$f >/dev/null || exit 1; done < common.txt'")
  for m in "${modes[@]}"; do
    cmds+=("$(label "$m")" "sh -c 'cd softlist && while read -r f; do $romdelta${m:+ $m} hash-0.228/\$f hash-0.251/\$f >/dev/null || exit 1; done < common.txt'")
  done
  timeCommands lists "${cmds[@]}"
  wc=${median["lists|wc -l"]}
  printf "%-16s %9s %10s %10s %13s\n" command "x wc -l" "median ms" "XML MB/s" "ms per pair"
  for name in "wc -l" "wc -l per pair" "romdelta" "romdelta -v" "romdelta -m" "romdelta -s" "romdelta -n"; do
    t=${median["lists|$name"]}
    printf "%-16s %9s %10s %10s %13s\n" "$name" "$(ratio "$t" "$wc")" "$(ms "$t")" \
      "$(awk -v b="$acombined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')" \
      "$(awk -v c="$count" -v t="$t" 'BEGIN { printf "%.2f", t * 1000 / c }')"
  done

  echo
  echo "loading alone, repeated in one process (romdelta_load_rate, the files alternating, medians of 15): software lists beside arcade XML"
  # The lists and the cuts alternate in one run (the target); the whole
  # listings, whose large loads would weigh on the load after them, in
  # another (for information).
  loads=("$sl/hash-0.228/cpc_flop.xml" "$sl/hash-0.251/cpc_flop.xml")
  local whole=()
  if mameListings; then
    for r in 0.228 0.251; do
      f=mame-$r.xml
      cut=$dir/arcade-cut-$r.xml
      if [ ! -s "$cut" ]; then
        size=$(stat -c %s "$sl/hash-$r/cpc_flop.xml")
        # The first machines of the listing up to about the same size, closed.
        head -c "$size" "$dir/$f" | sed '$d' | tac | sed -n '/<\/machine>/,$p' | tac > "$cut.part"
        echo "</mame>" >> "$cut.part" && mv "$cut.part" "$cut"
      fi
      loads+=("$cut")
      whole+=("$dir/$f")
    done
  fi
  { "$root/build/release/bench/romdelta_load_rate" 15 "${loads[@]}"
    [ ${#whole[@]} = 0 ] || "$root/build/release/bench/romdelta_load_rate" 15 "${whole[@]}"; } | tee "$dir/load-rate.txt" \
    | awk -F'\t' '{ printf "  %-58s %9s %15s %14s %10s %10s\n", $1, $2, $3, $4, $5, $6 }'
  rate() { awk -F'\t' -v f="$1" '$1 == f { sub(/ MB\/s/, "", $6); print $6 }' "$2"; }
  for r in 0.228 0.251; do
    [ -s "$dir/arcade-cut-$r.xml" ] || continue
    s=$(rate "$sl/hash-$r/cpc_flop.xml" "$dir/load-rate.txt")
    a=$(rate "$dir/arcade-cut-$r.xml" "$dir/load-rate.txt")
    echo "  $r: cpc_flop per byte $(ratio "$a" "$s")x the arcade cut (for information)   [$s MB/s, arcade cut $a MB/s]"
  done
  echo "loading alone, each load in a fresh process (romdelta_load_rate --fresh, the files alternating, medians of 15):"
  "$root/build/release/bench/romdelta_load_rate" --fresh 15 "${loads[@]}" | tee "$dir/load-fresh.txt" \
    | awk -F'\t' '{ printf "  %-58s %9s %15s %14s %10s %10s\n", $1, $2, $3, $4, $5, $6 }'
  for r in 0.228 0.251; do
    [ -s "$dir/arcade-cut-$r.xml" ] || continue
    s=$(rate "$sl/hash-$r/cpc_flop.xml" "$dir/load-fresh.txt")
    a=$(rate "$dir/arcade-cut-$r.xml" "$dir/load-fresh.txt")
    # The time per byte of the list against the cut's: their rates' ratio.
    verdict=ok
    atMost "$(ratio "$a" "$s")" 1.10 || { verdict="SLOWER per byte than the arcade cut"; failed=1; }
    echo "  $r: cpc_flop per byte $(ratio "$a" "$s")x the arcade cut in fresh processes (target <= 1.10)  $verdict   [$s MB/s, arcade cut $a MB/s]"
  done
}
