# bench/run.sh --xml, sourced by it: the generated pair written as MAME
# XML, whole -v runs beside wc -l on the same two files in alternating
# rounds. The target, at most 30 times wc -l, is 200 MB of XML per second
# where wc -l reads 6 GB/s (as it does here on a quiet machine); the XML
# bytes per second are printed for information. And the peak memory: at
# most half the two XML files.

benchXml() {
  local xold="$dir/old-$games-$seed.xml" xnew="$dir/new-$games-$seed.xml" xcombined kb verdict t
  if [ ! -s "$xold" ] || [ ! -s "$xnew" ]; then
    echo "generating $games games as MAME XML (seed $seed)..."
    "$gen" --games "$games" --seed "$seed" --xml --out-old "$xold" --out-new "$xnew" | sed 's/^/  /'
  fi
  xcombined=$(( $(stat -c %s "$xold") + $(stat -c %s "$xnew") ))
  echo
  echo "whole -v runs on the XML pair ($xcombined bytes) beside wc -l, $(leastRounds "$runs") alternating rounds..."
  timeRounds xml "$runs" "xml|wc -l" "wc -l $xold $xnew" "xml|romdelta -v" "$romdelta -v $xold $xnew"
  t=${median["xml|romdelta -v"]}
  checkRatio "romdelta -v on XML against wc -l" "$t" "${median["xml|wc -l"]}" 30
  echo "  (romdelta -v: $(awk -v b="$xcombined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }') MB of XML per second)"
  kb=$(peakKb "$romdelta" -v "$xold" "$xnew")
  verdict=ok
  atMost $((kb * 1024)) $((xcombined / 2)) || { verdict="OVER half the XML files"; failed=1; }
  echo "peak RSS on XML: $kb KB = $(ratio $((kb * 1024)) "$xcombined") x the combined XML size  $verdict"
}
