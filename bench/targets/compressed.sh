# bench/run.sh --compressed, sourced by it: whole -v runs on the generated
# pair and the MAME pair given as zip and as xz files (made in $dir with
# zip and xz; the MAME pair's xz files as they come), each beside
# decompressing both files alone to /dev/null (bsdtar -xOf, xz -dc) in
# alternating rounds: the run at most 1.3 times the decompression, and its
# peak memory at most the plain run's peak plus 32 MB (for xz plus the
# memory the two xz decoders need, their dictionaries, as xz --robot -lvv
# gives it).

# timePacked TAG OLD NEW: OLD and NEW are plain listings in $dir, and
# OLD.zip, NEW.zip, OLD.xz and NEW.xz beside them; prints the -v run on
# each kind beside the decompression of both files alone, and the peaks.
timePacked() {
  local tag=$1 po=$2 pn=$3 kind t u verdict plainKb kb unpacked decoders allowed f
  unpacked=$(( $(stat -c %s "$dir/$po") + $(stat -c %s "$dir/$pn") ))
  decoders=0
  for f in "$po" "$pn"; do
    decoders=$(( decoders + $(xz --robot -lvv "$dir/$f.xz" | awk '$1 == "summary" { print $2 }') ))
  done
  plainKb=$(peakKb "$romdelta" -v "$po" "$pn")
  echo "$tag: $po and $pn, $unpacked bytes decompressed; peak RSS of -v on the plain files: $plainKb KB"
  printf "  %-5s %9s %12s %12s %12s %12s  %s\n" kind "run/unp" "run ms" "unpack ms" "peak KB" "allowed KB" verdict
  for kind in zip xz; do
    if [ "$kind" = zip ]; then
      timeCommands "$tag-$kind" run "$romdelta -v $po.zip $pn.zip" \
        unpack "sh -c 'bsdtar -xOf $po.zip >/dev/null && bsdtar -xOf $pn.zip >/dev/null'"
    else
      timeCommands "$tag-$kind" run "$romdelta -v $po.xz $pn.xz" \
        unpack "sh -c 'xz -dc $po.xz >/dev/null && xz -dc $pn.xz >/dev/null'"
    fi
    t=${median["$tag-$kind|run"]}
    u=${median["$tag-$kind|unpack"]}
    kb=$(peakKb "$romdelta" -v "$po.$kind" "$pn.$kind")
    verdict=ok
    atMost "$(ratio "$t" "$u")" 1.3 || { verdict="OVER 1.3x the decompression"; failed=1; }
    allowed=$(( plainKb * 1024 + (32 << 20) ))
    [ "$kind" = xz ] && allowed=$(( allowed + decoders ))
    atMost $((kb * 1024)) "$allowed" || { verdict="$verdict, OVER the peak"; failed=1; }
    printf "  %-5s %9s %12s %12s %12s %12s  %s\n" "$kind" "$(ratio "$t" "$u")" "$(ms "$t")" "$(ms "$u")" "$kb" \
      $((allowed / 1024)) "$verdict"
  done
}

# packPair OLD NEW: writes OLD.zip, NEW.zip (zip's default level) and,
# unless there, OLD.xz and NEW.xz (xz's default level) in $dir.
packPair() {
  local f
  for f in "$@"; do
    [ -s "$dir/$f.zip" ] || (cd "$dir" && zip -q -X "$f.zip.part" "$f" && mv "$f.zip.part" "$f.zip")
    [ -s "$dir/$f.xz" ] || (cd "$dir" && xz -c -T1 "$f" > "$f.xz.part" && mv "$f.xz.part" "$f.xz")
  done
}

benchCompressed() {
  echo
  echo "whole -v runs on zip and xz files beside decompressing them alone ($(leastRounds "$mameRuns") alternating rounds; target: at most 1.3x)..."
  packPair "old-$games-$seed.dat" "new-$games-$seed.dat"
  timePacked generated "old-$games-$seed.dat" "new-$games-$seed.dat"
  if ! mameListings; then
    echo "no MAME listings in $root/../shared/data/mame: the MAME pair is not timed"
    return
  fi
  local f
  for f in mame-0.228.xml mame-0.251.xml; do
    [ -e "$dir/$f.xz" ] || ln -s "$mameData/$f.xz" "$dir/$f.xz"
  done
  packPair mame-0.228.xml mame-0.251.xml
  timePacked MAME mame-0.228.xml mame-0.251.xml
}
