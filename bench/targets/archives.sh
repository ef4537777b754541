# bench/run.sh --archives, sourced by it: a listing named inside a
# compressed tar, nes.xml of MAME's software lists of two releases
# (../shared/data/mame/hash-0.228.tar.xz and hash-0.251.tar.xz, as they
# come, and the same tars written again with gzip and zstd into $dir
# once). For each kind, the whole run on the pair named by their member
# paths beside decompressing both archives whole, one after the other,
# with bsdtar -xOf to /dev/null, in alternating rounds: the run at most
# 1.05 times the decompression (each archive is decompressed once, and
# the two side by side). And the run's peak memory at most that of the
# run on the two nes.xml files unpacked, plus 32 MB, plus what the two
# decoders need (for xz their dictionaries, as xz --robot -lvv gives it).

# archiveCopies: links the two tar.xz files into $dir and writes their
# tar.gz and tar.zst copies there once; false without the shared data.
archiveCopies() {
  mameData=$root/../shared/data/mame
  [ -s "$mameData/hash-0.228.tar.xz" ] && [ -s "$mameData/hash-0.251.tar.xz" ] || return 1
  local r
  for r in 0.228 0.251; do
    [ -e "$dir/hash-$r.tar.xz" ] || ln -s "$mameData/hash-$r.tar.xz" "$dir/hash-$r.tar.xz"
    if [ ! -s "$dir/hash-$r.tar.gz" ]; then
      echo "writing hash-$r.tar.gz..."
      xz -dc "$mameData/hash-$r.tar.xz" | gzip -c > "$dir/hash-$r.tar.gz.part" && mv "$dir/hash-$r.tar.gz.part" "$dir/hash-$r.tar.gz"
    fi
    if [ ! -s "$dir/hash-$r.tar.zst" ]; then
      echo "writing hash-$r.tar.zst..."
      xz -dc "$mameData/hash-$r.tar.xz" | zstd -q -c > "$dir/hash-$r.tar.zst.part" && mv "$dir/hash-$r.tar.zst.part" "$dir/hash-$r.tar.zst"
    fi
  done
}

benchArchives() {
  echo
  if ! archiveCopies || ! unpackSoftwareLists; then
    echo "no software lists in $root/../shared/data/mame: the archives are not timed"
    return
  fi
  local kind old new plainKb kb allowed verdict t u decoders
  plainKb=$(peakKb "$romdelta" softlist/hash-0.228/nes.xml softlist/hash-0.251/nes.xml)
  echo "nes.xml inside each release's compressed tar, beside bsdtar -xOf of both archives, $(leastRounds "$mameRuns") alternating rounds"
  echo "(target: at most 1.05x); peak RSS of the run on the two nes.xml files unpacked: $plainKb KB"
  printf "  %-7s %9s %12s %12s %12s %12s  %s\n" kind "run/unp" "run ms" "unpack ms" "peak KB" "allowed KB" verdict
  for kind in xz gz zst; do
    old=hash-0.228.tar.$kind
    new=hash-0.251.tar.$kind
    timeCommands "archives-$kind" run "$romdelta $old/hash-0.228/nes.xml $new/hash-0.251/nes.xml" \
      unpack "sh -c 'bsdtar -xOf $old >/dev/null && bsdtar -xOf $new >/dev/null'"
    t=${median["archives-$kind|run"]}
    u=${median["archives-$kind|unpack"]}
    kb=$(peakKb "$romdelta" "$old/hash-0.228/nes.xml" "$new/hash-0.251/nes.xml")
    decoders=0
    [ "$kind" = xz ] && decoders=$(( $(xz --robot -lvv "$dir/$old" | awk '$1 == "summary" { print $2 }') +
                                     $(xz --robot -lvv "$dir/$new" | awk '$1 == "summary" { print $2 }') ))
    allowed=$(( plainKb * 1024 + (32 << 20) + decoders ))
    verdict=ok
    atMost "$(ratio "$t" "$u")" 1.05 || { verdict="OVER 1.05x the decompression"; failed=1; }
    atMost $((kb * 1024)) "$allowed" || { verdict="$verdict, OVER the peak"; failed=1; }
    printf "  %-7s %9s %12s %12s %12s %12s  %s\n" "tar.$kind" "$(ratio "$t" "$u")" "$(ms "$t")" "$(ms "$u")" "$kb" \
      $((allowed / 1024)) "$verdict"
  done
}
