# bench/run.sh --romcenter, sourced by it: the generated pair written as
# RomCenter DATs (romdelta_gen --romcenter: the same games and ROMs,
# without the machine details listinfo carries), and each form of the pair
# loaded alone (romdelta_load_rate) in alternating rounds. The target: the
# RomCenter DATs read at least as many bytes per second as listinfo (the
# ratio of the two rates, from the two medians and the files' sizes).

benchRomcenter() {
  local rold="$dir/old-$games-$seed.rc.dat" rnew="$dir/new-$games-$seed.rc.dat" rcombined loadRate t u perByte verdict
  if [ ! -s "$rold" ] || [ ! -s "$rnew" ]; then
    echo "generating $games games as RomCenter DATs (seed $seed)..."
    "$gen" --games "$games" --seed "$seed" --romcenter --out-old "$rold" --out-new "$rnew" | sed 's/^/  /'
  fi
  rcombined=$(( $(stat -c %s "$rold") + $(stat -c %s "$rnew") ))
  loadRate=$root/build/release/bench/romdelta_load_rate
  echo
  echo "loading the pair alone as listinfo ($combined bytes) and as RomCenter DATs ($rcombined bytes), $(leastRounds "$mameRuns") alternating rounds..."
  timeCommands romcenter listinfo "$loadRate 5 $old $new" romcenter "$loadRate 5 $rold $rnew"
  t=${median["romcenter|listinfo"]}
  u=${median["romcenter|romcenter"]}
  perByte=$(awk -v rb="$rcombined" -v rt="$u" -v lb="$combined" -v lt="$t" 'BEGIN { printf "%.2f", (rb / rt) / (lb / lt) }')
  verdict=ok
  atMost 1 "$perByte" || { verdict="UNDER listinfo's bytes per second"; failed=1; }
  echo "  RomCenter's bytes per second against listinfo's: $perByte x (target >= 1)  $verdict   [$(ratio "$u" "$t") x listinfo's time;" \
    "$(ms "$u") ms = $(awk -v b="$rcombined" -v t="$u" 'BEGIN { printf "%.0f", b / t / 1e6 }') MB/s against" \
    "$(ms "$t") ms = $(awk -v b="$combined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }') MB/s]"
}
