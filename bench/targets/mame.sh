# bench/run.sh --mame, sourced by it: two real MAME releases (the XML
# listings of ../shared/data/mame, decompressed once into $dir). Every
# mode, wc -l and diff in alternating rounds, each mode at most 30 times
# wc -l (200 MB of XML per second where wc -l reads 6 GB/s; the bytes per
# second are printed for information), and the peak memory at most half
# the two files; then the program against itself, each in --runs
# alternating rounds: -v and -n with -d (the disks) beside the same runs without it
# (at most 1.05 times), -v with -j (the JSON report) beside -v (at
# most 1.10 times), and -f (full non-merged: every device's ROMs in each
# ZIP) beside -n (at most 1.15 times: each device's ROMs gathered once).

# mameListings: decompresses the MAME pair into $dir once; false without
# the shared data.
mameListings() {
  mameData=$root/../shared/data/mame
  [ -s "$mameData/mame-0.228.xml.xz" ] && [ -s "$mameData/mame-0.251.xml.xz" ] || return 1
  local f
  for f in mame-0.228.xml mame-0.251.xml; do
    if [ ! -s "$dir/$f" ]; then
      echo "decompressing $f..."
      xz -dc "$mameData/$f.xz" > "$dir/$f.part" && mv "$dir/$f.part" "$dir/$f"
    fi
  done
}

benchMame() {
  echo
  if ! mameListings; then
    echo "no MAME listings in $root/../shared/data/mame: the MAME pair is not timed"
    return
  fi
  local mold=mame-0.228.xml mnew=mame-0.251.xml mcombined peak kb m verdict
  oldOf[mame]=$mold
  newOf[mame]=$mnew
  mcombined=$(( $(stat -c %s "$dir/$mold") + $(stat -c %s "$dir/$mnew") ))
  echo "MAME pair: $mold ($(stat -c %s "$dir/$mold") bytes), $mnew ($(stat -c %s "$dir/$mnew") bytes)"
  echo "timing $(leastRounds "$mameRuns") alternating rounds of every command on it (target: every mode at most 30x wc -l)..."
  rounds=$mameRuns timeAll mame
  modeTable mame 30 "$mcombined"
  peak=0
  for m in "${modes[@]}"; do
    kb=$(peakKb "$romdelta" ${m:+"$m"} "$mold" "$mnew")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  verdict=ok
  atMost $((peak * 1024)) $((mcombined / 2)) || { verdict="OVER half the XML files"; failed=1; }
  echo "peak RSS on the MAME pair (largest of the five modes): $peak KB = $(ratio $((peak * 1024)) "$mcombined") x the combined XML size  $verdict"

  echo
  echo "the program against itself on the MAME pair, $(leastRounds "$runs") alternating rounds each..."
  for m in -v -n; do
    timeRounds "mame-disks$m" "$runs" "mame-disks$m|plain" "$romdelta $m $mold $mnew" \
      "mame-disks$m|disks" "$romdelta -d $m $mold $mnew"
    checkRatio "romdelta -d $m against romdelta $m" "${median["mame-disks$m|disks"]}" \
      "${median["mame-disks$m|plain"]}" 1.05
  done
  timeRounds mame-json "$runs" "mame-json|plain" "$romdelta -v $mold $mnew" \
    "mame-json|json" "$romdelta -v -j report.json $mold $mnew"
  checkRatio "romdelta -v -j against romdelta -v" "${median[mame-json|json]}" "${median[mame-json|plain]}" 1.10
  timeRounds mame-full "$runs" "mame-full|n" "$romdelta -n $mold $mnew" \
    "mame-full|f" "$romdelta -f $mold $mnew"
  checkRatio "romdelta -f against romdelta -n" "${median[mame-full|f]}" "${median[mame-full|n]}" 1.15
}
