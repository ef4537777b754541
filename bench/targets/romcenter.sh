# bench/run.sh --romcenter, sourced by it: the generated pair written as
# RomCenter DATs (romdelta_gen --romcenter: the same games, ROMs and disks,
# without the machine details listinfo carries) and as plain listinfo
# (romdelta_gen --plain: listinfo holding only what the RomCenter DATs
# hold), and each of the three forms of the pair loaded alone
# (romdelta_load_rate) in alternating rounds. The target: the RomCenter
# DATs read at least as many bytes per second as the plain listinfo form,
# the same listing with the same information (the ratio of the two rates,
# from the two medians and the files' sizes). The ratio against the
# listinfo form with its details, whose extra half of the bytes are
# statements the reader passes over, is printed beside it and judged by
# nothing.

benchRomcenter() {
  local rold="$dir/old-$games-$seed.rc.dat" rnew="$dir/new-$games-$seed.rc.dat"
  local pold="$dir/old-$games-$seed.plain.dat" pnew="$dir/new-$games-$seed.plain.dat"
  local rcombined pcombined loadRate t p u perByte plainPerByte verdict
  if [ ! -s "$rold" ] || [ ! -s "$rnew" ]; then
    echo "generating $games games as RomCenter DATs (seed $seed)..."
    "$gen" --games "$games" --seed "$seed" --romcenter --out-old "$rold" --out-new "$rnew" | sed 's/^/  /'
  fi
  if [ ! -s "$pold" ] || [ ! -s "$pnew" ]; then
    echo "generating $games games as plain listinfo (seed $seed)..."
    "$gen" --games "$games" --seed "$seed" --plain --out-old "$pold" --out-new "$pnew" >/dev/null
  fi
  rcombined=$(( $(stat -c %s "$rold") + $(stat -c %s "$rnew") ))
  pcombined=$(( $(stat -c %s "$pold") + $(stat -c %s "$pnew") ))
  loadRate=$root/build/release/bench/romdelta_load_rate
  echo
  echo "loading the pair alone as listinfo ($combined bytes), as plain listinfo ($pcombined bytes) and as RomCenter DATs ($rcombined bytes), $(leastRounds "$mameRuns") alternating rounds..."
  timeCommands romcenter listinfo "$loadRate 5 $old $new" plain "$loadRate 5 $pold $pnew" \
    romcenter "$loadRate 5 $rold $rnew"
  t=${median["romcenter|listinfo"]}
  p=${median["romcenter|plain"]}
  u=${median["romcenter|romcenter"]}
  # The bytes per second of the six loads of each file (a warm-up and five
  # rounds) in the command's time, its start included.
  rate() { awk -v b="$1" -v t="$2" 'BEGIN { printf "%.0f", 6 * b / t / 1e6 }'; }
  plainPerByte=$(awk -v rb="$rcombined" -v rt="$u" -v lb="$pcombined" -v lt="$p" 'BEGIN { printf "%.2f", (rb / rt) / (lb / lt) }')
  perByte=$(awk -v rb="$rcombined" -v rt="$u" -v lb="$combined" -v lt="$t" 'BEGIN { printf "%.2f", (rb / rt) / (lb / lt) }')
  verdict=ok
  atMost 1 "$plainPerByte" || { verdict="UNDER plain listinfo's bytes per second"; failed=1; }
  echo "  RomCenter's bytes per second against plain listinfo's: $plainPerByte x (target >= 1)  $verdict   [$(ratio "$u" "$p") x its time;" \
    "$(ms "$u") ms = $(rate "$rcombined" "$u") MB/s against $(ms "$p") ms = $(rate "$pcombined" "$p") MB/s]"
  verdict="at least"
  atMost 1 "$perByte" || verdict="under"
  echo "  against listinfo's with its details: $perByte x ($verdict its bytes per second; not a target)   [$(ratio "$u" "$t") x its time;" \
    "$(ms "$t") ms = $(rate "$combined" "$t") MB/s]"
}
