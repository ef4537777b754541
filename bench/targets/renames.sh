# bench/run.sh --renames, sourced by it: -r on the generated pair. The
# pair: the old listing, and the same with one in 40 of its games that no
# other game names as parent renamed (NAME_r); the folder: 60,000 entries,
# 1,000 of them named after renamed games, made afresh before every run.
# The run with -r beside the same run without, in alternating rounds: at
# most 3.3 times (the renames adding at most 0.5 s to a run of 0.22 s),
# the record included: each run starts from a folder without one, adds
# its plan and flushes a mark to the disk after every rename.

benchRenames() {
  echo
  echo "renames (-r): 60,000 entries, 1,000 named after renamed games, $(leastRounds "$mameRuns") alternating rounds"
  local ro=$dir/${oldOf[$games]} rn=$dir/renamed-$games-$seed.dat rdir=$dir/renames renamedNow
  mkdir -p "$rdir"
  [ -s "$rn" ] || python3 - "$ro" "$rn" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="latin-1").read()
named = set(re.findall(r"^\t(?:cloneof|romof) (\S+)$", text, re.M))
count = 0
def rename(m):
    global count
    count += 1
    name = m.group(2)
    if count % 40 or name in named:
        return m.group(0)
    return m.group(1) + name + "_r\n"
open(sys.argv[2], "w", encoding="latin-1").write(re.sub(r"^((?:game|machine) \(\n\tname )(\S+)\n", rename, text, flags=re.M))
PY
  (cd "$rdir" && "$romdelta" -j renames.json "$ro" "$rn" >/dev/null)
  python3 - "$rdir" <<'PY'
import json, os, sys
d = sys.argv[1]
renamed = [r["old"] for r in json.load(open(d + "/renames.json"))["renames"]][:1000]
names = [n + ".zip" for n in renamed] + ["filler-%d.png" % i for i in range(60000 - len(renamed))]
open(d + "/entries.txt", "w").write("\n".join(names) + "\n")
print("  %d of the renamed games have an entry" % len(renamed))
PY
  rm -rf "$rdir/template" && mkdir "$rdir/template" && (cd "$rdir/template" && xargs -a ../entries.txt touch)
  prepare="bash -c 'rm -rf $rdir/coll && cp -a $rdir/template $rdir/coll'" \
    timeRounds renames "$mameRuns" "renames|plain" "$romdelta $ro $rn" "renames|renames" "$romdelta -r renames/coll $ro $rn"
  checkRatio "romdelta -r against the same run without" "${median[renames|renames]}" "${median[renames|plain]}" 3.3
  renamedNow=$(cd "$dir" && grep -c -- ' -> ' romdelta.log || true)
  echo "  (-r added $(awk -v a="${median[renames|renames]}" -v b="${median[renames|plain]}" 'BEGIN { printf "%.3f", a - b }') s; entries renamed: $renamedNow)"
}
