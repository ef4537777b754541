# bench/run.sh --collection, sourced by it: -c on the MAME pair (the XML
# listings of ../shared/data/mame, as --mame has them). The folder: 60,000
# entries, every set of 0.228 (43,152) as NAME.zip, NAME.7z or a folder
# NAME in turn and 16,848 files that name no set, made once. -n and -v
# with -c beside the same runs without, in alternating rounds: at most
# 1.10 times.

benchCollection() {
  echo
  if ! mameListings; then
    echo "no MAME listings in $root/../shared/data/mame: -c is not timed"
    return
  fi
  local mold=$dir/mame-0.228.xml mnew=$dir/mame-0.251.xml cdir=$dir/collection m
  if [ ! -d "$cdir/roms" ]; then
    rm -rf "$cdir" && mkdir -p "$cdir/roms"
    python3 - "$mold" "$cdir/roms" <<'PY'
import os, re, sys
names = re.findall(r'<machine name="([^"]+)"', open(sys.argv[1], encoding="utf-8").read())
forms = [".zip", ".7z", ""]
for i, name in enumerate(names):
    path = os.path.join(sys.argv[2], name + forms[i % 3])
    if forms[i % 3]:
        open(path, "w").close()
    else:
        os.mkdir(path)
for i in range(60000 - len(names)):
    open(os.path.join(sys.argv[2], "filler-%d.png" % i), "w").close()
print("  %d sets and %d other files" % (len(names), 60000 - len(names)))
PY
  fi
  echo "collection (-c): a folder of $(ls "$cdir/roms" | wc -l) entries, $(leastRounds "$mameRuns") alternating rounds"
  for m in -n -v; do
    timeRounds "collection$m" "$mameRuns" "collection$m|plain" "$romdelta $m $mold $mnew" \
      "collection$m|collection" "$romdelta $m -c $cdir/roms $mold $mnew"
    checkRatio "romdelta $m -c DIR against romdelta $m" "${median["collection$m|collection"]}" \
      "${median["collection$m|plain"]}" 1.10
  done
}
