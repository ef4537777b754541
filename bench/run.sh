#!/usr/bin/env bash
# The benchmark: generates a full-size listing pair once, then times, in one
# hyperfine run, romdelta in every mode (summary, -v, -m, -s, -n) side by
# side with `wc -l` (the floor: just reading both files) and `diff` (what a
# collector would otherwise use) on the same two files. Prints the medians,
# the ratios to wc -l and to diff, romdelta's peak memory, and checks the
# targets: every mode at most 8 times wc -l, peak RSS at most twice the
# combined size of the two listings.
#
#   bench/run.sh [--games N] [--seed S] [--runs R] [--dir DIR]
#                [--callgrind] [--scaling] [--xml] [--mame [--mame-runs R]]
#                [--compressed] [--packs] [--softlist]
#   bench/run.sh --growth [--dir DIR]
#
#   --growth     instead, times every input shape at two sizes and checks
#                that the work grows in proportion (bench/growth.sh)
#   --games N    games in the old listing (default 48000, today's full size)
#   --seed S     generator seed (default 1)
#   --runs R     timed rounds (default 15, after one warm-up round); each
#                round runs every command once, interleaved
#   --dir DIR    where the listings and results go (default build/bench)
#   --callgrind  also count the instructions of a whole -v run with
#                valgrind --tool=callgrind, per input byte (target: <= 15)
#   --scaling    also time the same at half, full and double the size, in
#                the same interleaved rounds, and check that doubling the
#                input at most doubles the time, within 15%
#   --xml        also write the same pair as MAME XML and time whole -v
#                runs on it: throughput (XML bytes per second of the whole
#                run, target >= 200 MB/s) and peak RSS (target <= half the
#                two XML files)
#   --mame       also time every mode, wc -l and diff on two real MAME
#                releases (../shared/data/mame beside the checkout, XML,
#                decompressed once into DIR) in interleaved rounds as for
#                the generated pair: medians, ratios, XML bytes per second
#                (target >= 200 MB/s) and peak RSS (target <= half the two
#                XML files); diff takes seconds there, hence its own count;
#                then -v and -n with -d (the disks) beside the same runs
#                without it (target: at most 1.05 times)
#   --mame-runs R  timed rounds on the MAME pair (default 5)
#   --compressed also time whole -v runs on the generated pair and the MAME
#                pair given as zip and as xz files (made in DIR with zip
#                and xz; the MAME pair's xz files as they come), each beside
#                decompressing both files alone to /dev/null (bsdtar -xOf,
#                xz -dc), in $mameRuns interleaved rounds: the run's ratio
#                to the decompression (target <= 1.3) and its peak RSS
#                beside the run on the plain files (target: at most the
#                plain run's peak plus 32 MB, and for xz plus the memory
#                the two xz decoders need, their dictionaries, as
#                xz --robot -lvv gives it)
#   --packs      also time every mode on the two releases' software lists
#                (../shared/data/mame/hash-*.tar.xz, unpacked once into
#                DIR/softlist)
#                as folders, on four processors (taskset -c 0-3), beside
#                cat of the same files, in $mameRuns interleaved rounds:
#                targets at most 1.5 s and at most 4x cat; and each mode's
#                peak RSS against the largest single pair's (the list whose
#                two files are largest together, its largest mode) times
#                the four threads plus 32 MB
#   --softlist   also time the software lists of two releases
#                (../shared/data/mame/hash-0.228.tar.xz and hash-0.251.tar.xz,
#                unpacked once into DIR/softlist): every mode, wc -l and
#                diff on the pair of the largest list (cpc_flop) in
#                interleaved rounds, and every mode on all lists present in
#                both, one pair after another, beside wc -l on the same
#                files (all in one run, and pair by pair); then the lists loaded alone (romdelta_load_rate)
#                beside arcade XML: a cut of each MAME release's listing
#                of the same size as its cpc_flop (the first machines of it)
#                and the whole listings (target: the software list is read
#                no slower per byte than the arcade cut, within 10%)
#
# Installs hyperfine, GNU time (and valgrind for --callgrind) from Debian's
# packages when they are missing. Builds with the release preset. The exit
# status is 0 when every checked target is met, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ "${1:-}" = --growth ]; then shift; exec bash bench/growth.sh "$@"; fi

games=48000
seed=1
runs=15
dir=build/bench
callgrind=0
scaling=0
xml=0
mame=0
mameRuns=5
compressed=0
packs=0
softlist=0
while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    --scaling) scaling=1; shift ;;
    --xml) xml=1; shift ;;
    --mame) mame=1; shift ;;
    --mame-runs) mameRuns=$2; shift 2 ;;
    --compressed) compressed=1; shift ;;
    --packs) packs=1; shift ;;
    --softlist) softlist=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
if [ "$compressed" = 1 ]; then
  command -v zip >/dev/null || need+=(zip)
  command -v bsdtar >/dev/null || need+=(libarchive-tools)
fi
[ -x /usr/bin/time ] || need+=(time)
if [ "$callgrind" = 1 ]; then command -v valgrind >/dev/null || need+=(valgrind); fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target romdelta romdelta_gen romdelta_load_rate >/dev/null
romdelta=$root/build/release/romdelta
gen=$root/build/release/bench/romdelta_gen

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
failed=0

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
# given (a size, or mame), in interleaved rounds ($rounds of them, default
# $runs), each round one hyperfine run of every command once (the machine's
# load changes from second to second, and so every command and every size
# sees the same load), after one warm-up round; leaves the medians over the
# rounds (seconds) in median[TAG|<name>].
declare -A median
timeAll() {
  local sizes=("$@") tag="${*// /-}"
  local csv="$dir/round-$tag.csv" log="$dir/hyperfine-$tag.log" samples="$dir/samples-$tag.csv"
  local args=() n m old new
  for n in "${sizes[@]}"; do
    old=${oldOf[$n]}
    new=${newOf[$n]}
    args+=(-n "$n|wc -l" "wc -l $old $new" -n "$n|diff" "diff $old $new")
    for m in "${modes[@]}"; do args+=(-n "$n|$(label "$m")" "$romdelta${m:+ $m} $old $new"); done
  done
  : > "$samples"
  local round
  for round in $(seq 0 "${rounds:-$runs}"); do
    (cd "$dir" && hyperfine -N -i -r 1 --style basic --export-csv "$csv" "${args[@]}" >"$log" 2>&1) \
      || { cat "$log"; exit 1; }
    [ "$round" = 0 ] || tail -n +2 "$csv" | cut -d, -f1,2 >> "$samples"
  done
  local name med
  while IFS=, read -r name med; do
    median["$name"]=$med
  done < <(sort -t, -k1,1 -k2,2g "$samples" | awk -F, '
    { times[$1] = times[$1] " " $2; count[$1]++ }
    END {
      for (k in times) {
        split(substr(times[k], 2), t, " ")
        c = count[k]
        print k "," (c % 2 ? t[(c + 1) / 2] : (t[c / 2] + t[c / 2 + 1]) / 2)
      }
    }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
atMost() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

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
echo "timing $runs interleaved rounds of every command (hyperfine, medians)..."
timeAll "$games"
wc=${median["$games|wc -l"]}
df=${median["$games|diff"]}
printf "%-14s %10s %9s %9s\n" command "median ms" "x wc -l" "x diff"
for name in "wc -l" "diff"; do
  t=${median["$games|$name"]}
  printf "%-14s %10s %9s %9s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$wc")" "$(ratio "$t" "$df")"
done
for m in "${modes[@]}"; do
  name=$(label "$m")
  t=${median["$games|$name"]}
  verdict=ok
  atMost "$(ratio "$t" "$wc")" 8 || { verdict="OVER 8x wc -l"; failed=1; }
  printf "%-14s %10s %9s %9s  %s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$wc")" "$(ratio "$t" "$df")" "$verdict"
done

echo
peak=0
for m in "${modes[@]}"; do
  kb=$(cd "$dir" && /usr/bin/time -f "%M" "$romdelta" ${m:+"$m"} "$old" "$new" 2>&1 >/dev/null | tail -1)
  [ "$kb" -gt "$peak" ] && peak=$kb
done
peakBytes=$((peak * 1024))
verdict=ok
atMost "$peakBytes" $((2 * combined)) || { verdict="OVER 2x the listings"; failed=1; }
echo "peak RSS (largest of the five modes): $peak KB = $(ratio "$peakBytes" "$combined") x the combined listing size  $verdict"

if [ "$callgrind" = 1 ]; then
  echo
  echo "counting instructions of a whole -v run (callgrind)..."
  out="$dir/callgrind.out"
  instructions=$(cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$out" "$romdelta" -v "$old" "$new" 2>&1 >/dev/null \
    | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')
  perByte=$(ratio "$instructions" "$combined")
  verdict=ok
  atMost "$perByte" 15 || { verdict="OVER 15"; failed=1; }
  echo "instructions: $instructions for $combined input bytes = $perByte per byte  $verdict"
fi

if [ "$scaling" = 1 ]; then
  half=$((games / 2))
  double=$((games * 2))
  generate "$half"
  generate "$double"
  echo
  echo "timing $runs interleaved rounds of every command at $half, $games and $double games..."
  timeAll "$half" "$games" "$double"
  printf "%-14s %10s %10s %10s %11s %11s\n" command "half ms" "full ms" "double ms" "full/half" "double/full"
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
    printf "%-14s %10s %10s %10s %11s %11s  %s\n" "$name" "$(ms "$h")" "$(ms "$f")" "$(ms "$d")" "$up" "$up2" "$verdict"
  done
fi

if [ "$xml" = 1 ]; then
  xold="$dir/old-$games-$seed.xml"
  xnew="$dir/new-$games-$seed.xml"
  if [ ! -s "$xold" ] || [ ! -s "$xnew" ]; then
    echo "generating $games games as MAME XML (seed $seed)..."
    "$gen" --games "$games" --seed "$seed" --xml --out-old "$xold" --out-new "$xnew" | sed 's/^/  /'
  fi
  xcombined=$(( $(stat -c %s "$xold") + $(stat -c %s "$xnew") ))
  echo
  echo "timing whole -v runs on the XML pair ($xcombined bytes)..."
  (cd "$dir" && hyperfine -N -i -w 1 -r "$runs" --style basic --export-json "$dir/xml.json" \
    "$romdelta -v $xold $xnew" >"$dir/hyperfine-xml.log" 2>&1) || { cat "$dir/hyperfine-xml.log"; exit 1; }
  xmedian=$(sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$dir/xml.json" | head -1)
  mbps=$(awk -v b="$xcombined" -v t="$xmedian" 'BEGIN { printf "%.0f", b / t / 1e6 }')
  verdict=ok
  atMost 200 "$mbps" || { verdict="UNDER 200 MB/s"; failed=1; }
  echo "romdelta -v on XML: median $(ms "$xmedian") ms = $mbps MB/s of XML  $verdict"
  kb=$(cd "$dir" && /usr/bin/time -f "%M" "$romdelta" -v "$xold" "$xnew" 2>&1 >/dev/null | tail -1)
  verdict=ok
  atMost $((kb * 1024)) $((xcombined / 2)) || { verdict="OVER half the XML files"; failed=1; }
  echo "peak RSS on XML: $kb KB = $(ratio $((kb * 1024)) "$xcombined") x the combined XML size  $verdict"
fi

if [ "$mame" = 1 ]; then
  echo
  mameData=$root/../shared/data/mame
  mold=mame-0.228.xml
  mnew=mame-0.251.xml
  if [ ! -s "$mameData/$mold.xz" ] || [ ! -s "$mameData/$mnew.xz" ]; then
    echo "no MAME listings in $mameData: the MAME pair is not timed"
  else
    for f in "$mold" "$mnew"; do
      if [ ! -s "$dir/$f" ]; then
        echo "decompressing $f..."
        xz -dc "$mameData/$f.xz" > "$dir/$f.part" && mv "$dir/$f.part" "$dir/$f"
      fi
    done
    oldOf[mame]=$mold
    newOf[mame]=$mnew
    mcombined=$(( $(stat -c %s "$dir/$mold") + $(stat -c %s "$dir/$mnew") ))
    echo "MAME pair: $mold ($(stat -c %s "$dir/$mold") bytes), $mnew ($(stat -c %s "$dir/$mnew") bytes)"
    echo "timing $mameRuns interleaved rounds of every command on it..."
    rounds=$mameRuns timeAll mame
    wc=${median["mame|wc -l"]}
    df=${median["mame|diff"]}
    printf "%-14s %10s %9s %9s %10s\n" command "median ms" "x wc -l" "x diff" "XML MB/s"
    for name in "wc -l" "diff"; do
      t=${median["mame|$name"]}
      printf "%-14s %10s %9s %9s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$wc")" "$(ratio "$t" "$df")"
    done
    for m in "${modes[@]}"; do
      name=$(label "$m")
      t=${median["mame|$name"]}
      mbps=$(awk -v b="$mcombined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')
      verdict=ok
      atMost 200 "$mbps" || { verdict="UNDER 200 MB/s"; failed=1; }
      printf "%-14s %10s %9s %9s %10s  %s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$wc")" "$(ratio "$t" "$df")" "$mbps" "$verdict"
    done
    peak=0
    for m in "${modes[@]}"; do
      kb=$(cd "$dir" && /usr/bin/time -f "%M" "$romdelta" ${m:+"$m"} "$mold" "$mnew" 2>&1 >/dev/null | tail -1)
      [ "$kb" -gt "$peak" ] && peak=$kb
    done
    verdict=ok
    atMost $((peak * 1024)) $((mcombined / 2)) || { verdict="OVER half the XML files"; failed=1; }
    echo "peak RSS on the MAME pair (largest of the five modes): $peak KB = $(ratio $((peak * 1024)) "$mcombined") x the combined XML size  $verdict"
  fi
fi

# timeCommands TAG NAME COMMAND...: times the commands in $mameRuns
# interleaved rounds after a warm-up round; leaves the medians (seconds)
# in median[TAG|NAME].
timeCommands() {
  local tag=$1 csv="$dir/round-$1.csv" log="$dir/hyperfine-$1.log" samples="$dir/samples-$1.csv"
  shift
  local args=() round name med
  while [ $# -gt 0 ]; do args+=(-n "$tag|$1" "$2"); shift 2; done
  : > "$samples"
  for round in $(seq 0 "$mameRuns"); do
    (cd "$dir" && hyperfine -N -i -r 1 --style basic --export-csv "$csv" "${args[@]}" >"$log" 2>&1) \
      || { cat "$log"; exit 1; }
    [ "$round" = 0 ] || tail -n +2 "$csv" | cut -d, -f1,2 >> "$samples"
  done
  while IFS=, read -r name med; do
    median["$name"]=$med
  done < <(sort -t, -k1,1 -k2,2g "$samples" | awk -F, '
    { times[$1] = times[$1] " " $2; count[$1]++ }
    END {
      for (k in times) {
        split(substr(times[k], 2), t, " ")
        c = count[k]
        print k "," (c % 2 ? t[(c + 1) / 2] : (t[c / 2] + t[c / 2 + 1]) / 2)
      }
    }')
}

# Disks (-d) on the MAME pair beside the same runs without them, in -v and
# -n (the CHD lists), in interleaved rounds: target at most 1.05 times.
if [ "$mame" = 1 ] && [ -n "${oldOf[mame]:-}" ]; then
  for m in -v -n; do
    timeCommands "mame-disks$m" plain "$romdelta $m ${oldOf[mame]} ${newOf[mame]}" \
      disks "$romdelta -d $m ${oldOf[mame]} ${newOf[mame]}"
    t=${median["mame-disks$m|plain"]}
    u=${median["mame-disks$m|disks"]}
    verdict=ok
    atMost "$(ratio "$u" "$t")" 1.05 || { verdict="OVER 1.05x the run without -d"; failed=1; }
    echo "romdelta -d $m: median $(ms "$u") ms against $(ms "$t") ms without -d = $(ratio "$u" "$t") x  $verdict"
  done
fi

# timePacked TAG OLD NEW: OLD and NEW are plain listings in $dir, and
# OLD.zip, NEW.zip, OLD.xz and NEW.xz beside them; prints the -v run on
# each kind beside the decompression of both files alone, and the peaks.
timePacked() {
  local tag=$1 po=$2 pn=$3 kind t u verdict plainKb kb unpacked decoders allowed
  unpacked=$(( $(stat -c %s "$dir/$po") + $(stat -c %s "$dir/$pn") ))
  decoders=0
  for f in "$po" "$pn"; do
    decoders=$(( decoders + $(xz --robot -lvv "$dir/$f.xz" | awk '$1 == "summary" { print $2 }') ))
  done
  plainKb=$(cd "$dir" && /usr/bin/time -f "%M" "$romdelta" -v "$po" "$pn" 2>&1 >/dev/null | tail -1)
  echo "$tag: $po and $pn, $unpacked bytes decompressed; peak RSS of -v on the plain files: $plainKb KB"
  printf "  %-5s %12s %12s %9s %12s %12s  %s\n" kind "run ms" "unpack ms" "run/unp" "peak KB" "allowed KB" verdict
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
    kb=$(cd "$dir" && /usr/bin/time -f "%M" "$romdelta" -v "$po.$kind" "$pn.$kind" 2>&1 >/dev/null | tail -1)
    verdict=ok
    atMost "$(ratio "$t" "$u")" 1.3 || { verdict="OVER 1.3x the decompression"; failed=1; }
    allowed=$(( plainKb * 1024 + (32 << 20) ))
    [ "$kind" = xz ] && allowed=$(( allowed + decoders ))
    atMost $((kb * 1024)) "$allowed" || { verdict="$verdict, OVER the peak"; failed=1; }
    printf "  %-5s %12s %12s %9s %12s %12s  %s\n" "$kind" "$(ms "$t")" "$(ms "$u")" "$(ratio "$t" "$u")" "$kb" \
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

if [ "$compressed" = 1 ]; then
  echo
  echo "timing whole -v runs on zip and xz files beside decompressing them alone ($mameRuns interleaved rounds)..."
  packPair "old-$games-$seed.dat" "new-$games-$seed.dat"
  timePacked generated "old-$games-$seed.dat" "new-$games-$seed.dat"
  mameData=$root/../shared/data/mame
  if [ ! -s "$mameData/mame-0.228.xml.xz" ] || [ ! -s "$mameData/mame-0.251.xml.xz" ]; then
    echo "no MAME listings in $mameData: the MAME pair is not timed"
  else
    for f in mame-0.228.xml mame-0.251.xml; do
      [ -e "$dir/$f.xz" ] || ln -s "$mameData/$f.xz" "$dir/$f.xz"
      if [ ! -s "$dir/$f" ]; then
        echo "decompressing $f..."
        xz -dc "$mameData/$f.xz" > "$dir/$f.part" && mv "$dir/$f.part" "$dir/$f"
      fi
    done
    packPair mame-0.228.xml mame-0.251.xml
    timePacked MAME mame-0.228.xml mame-0.251.xml
  fi
fi

# Unpacks the two releases' software lists into $dir/softlist once and sets
# sl to that folder (and mameData to the shared data); fails when the shared
# data lacks them.
unpackSoftwareLists() {
  mameData=$root/../shared/data/mame
  [ -s "$mameData/hash-0.228.tar.xz" ] && [ -s "$mameData/hash-0.251.tar.xz" ] || return 1
  sl=$dir/softlist
  mkdir -p "$sl"
  for r in 0.228 0.251; do
    [ -d "$sl/hash-$r" ] || { echo "unpacking hash-$r..."; tar -C "$sl" -xJf "$mameData/hash-$r.tar.xz"; }
  done
}

if [ "$packs" = 1 ]; then
  echo
  if ! unpackSoftwareLists; then
    echo "no software lists in $root/../shared/data/mame: the packs are not timed"
  else
    cpus="taskset -c 0-3"
    pbytes=$(du -cb "$sl/hash-0.228" "$sl/hash-0.251" | tail -1 | cut -f1)
    echo "software lists: hash-0.228 ($(ls "$sl/hash-0.228" | grep -c '\.xml$') lists), hash-0.251 ($(ls "$sl/hash-0.251" | grep -c '\.xml$') lists), $pbytes bytes in all"
    echo "timing $mameRuns interleaved rounds of every mode on four processors ($cpus) beside cat..."
    cmds=(cat "$cpus sh -c 'cat softlist/hash-0.228/* softlist/hash-0.251/* >/dev/null'")
    for m in "${modes[@]}"; do cmds+=("$(label "$m")" "$cpus $romdelta${m:+ $m} softlist/hash-0.228 softlist/hash-0.251"); done
    timeCommands packs "${cmds[@]}"
    ct=${median["packs|cat"]}
    printf "%-14s %10s %9s\n" command "median ms" "x cat"
    printf "%-14s %10s %9s\n" cat "$(ms "$ct")" "1.00"
    for m in "${modes[@]}"; do
      name=$(label "$m")
      t=${median["packs|$name"]}
      verdict=ok
      atMost "$t" 1.5 || { verdict="OVER 1.5 s"; failed=1; }
      atMost "$(ratio "$t" "$ct")" 4 || { verdict="$verdict, OVER 4x cat"; failed=1; }
      printf "%-14s %10s %9s  %s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$ct")" "$verdict"
    done
    # The largest single pair: the list whose two files are largest together.
    largest=$(cd "$sl" && for f in hash-0.228/*.xml; do
      b=hash-0.251/${f#hash-0.228/}
      [ -f "$b" ] && echo "$(( $(stat -c %s "$f") + $(stat -c %s "$b") )) ${f#hash-0.228/}"
    done | sort -n | tail -1 | cut -d' ' -f2)
    pairKb=0
    for m in "${modes[@]}"; do
      kb=$(cd "$dir" && /usr/bin/time -f "%M" "$romdelta" ${m:+"$m"} "softlist/hash-0.228/$largest" "softlist/hash-0.251/$largest" 2>&1 >/dev/null | tail -1)
      [ "$kb" -gt "$pairKb" ] && pairKb=$kb
    done
    bound=$((pairKb * 4 + 32 * 1024))
    echo "largest single pair: $largest, peak RSS $pairKb KB; bound for four threads: $bound KB"
    for m in "${modes[@]}"; do
      kb=$(cd "$dir" && /usr/bin/time -f "%M" $cpus "$romdelta" ${m:+"$m"} softlist/hash-0.228 softlist/hash-0.251 2>&1 >/dev/null | tail -1)
      verdict=ok
      atMost "$kb" "$bound" || { verdict="OVER the bound"; failed=1; }
      printf "  peak RSS of %-12s %8s KB  %s\n" "$(label "$m")" "$kb" "$verdict"
    done
  fi
fi

if [ "$softlist" = 1 ]; then
  echo
  if ! unpackSoftwareLists; then
    echo "no software lists in $root/../shared/data/mame: they are not timed"
  else
    (cd "$sl/hash-0.228" && ls -- *.xml) | while read -r f; do
      [ -e "$sl/hash-0.251/$f" ] && echo "$f"
    done > "$sl/common.txt"
    count=$(wc -l < "$sl/common.txt")
    oldOf[cpc_flop]=softlist/hash-0.228/cpc_flop.xml
    newOf[cpc_flop]=softlist/hash-0.251/cpc_flop.xml
    ccombined=$(( $(stat -c %s "$dir/${oldOf[cpc_flop]}") + $(stat -c %s "$dir/${newOf[cpc_flop]}") ))
    echo "cpc_flop pair: $ccombined bytes of XML; timing $mameRuns interleaved rounds of every command on it..."
    rounds=$mameRuns timeAll cpc_flop
    wc=${median["cpc_flop|wc -l"]}
    printf "%-14s %10s %9s %10s\n" command "median ms" "x wc -l" "XML MB/s"
    for name in "wc -l" "diff" "romdelta" "romdelta -v" "romdelta -m" "romdelta -s" "romdelta -n"; do
      t=${median["cpc_flop|$name"]}
      printf "%-14s %10s %9s %10s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$wc")" \
        "$(awk -v b="$ccombined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')"
    done

    acombined=0
    while read -r f; do
      acombined=$((acombined + $(stat -c %s "$sl/hash-0.228/$f") + $(stat -c %s "$sl/hash-0.251/$f")))
    done < "$sl/common.txt"
    echo
    echo "all $count lists present in both ($acombined bytes of XML), one pair after another; $mameRuns interleaved rounds..."
    cmds=("wc -l" "sh -c 'cd softlist && wc -l \$(sed \"s|^|hash-0.228/|\" common.txt) \$(sed \"s|^|hash-0.251/|\" common.txt) >/dev/null'")
    cmds+=("wc -l per pair" "sh -c 'cd softlist && while read -r f; do wc -l hash-0.228/\$f hash-0.251/\$f >/dev/null || exit 1; done < common.txt'")
    for m in "${modes[@]}"; do
      cmds+=("$(label "$m")" "sh -c 'cd softlist && while read -r f; do $romdelta${m:+ $m} hash-0.228/\$f hash-0.251/\$f >/dev/null || exit 1; done < common.txt'")
    done
    timeCommands lists "${cmds[@]}"
    wc=${median["lists|wc -l"]}
    printf "%-16s %10s %9s %10s %13s\n" command "median ms" "x wc -l" "XML MB/s" "ms per pair"
    for name in "wc -l" "wc -l per pair" "romdelta" "romdelta -v" "romdelta -m" "romdelta -s" "romdelta -n"; do
      t=${median["lists|$name"]}
      printf "%-16s %10s %9s %10s %13s\n" "$name" "$(ms "$t")" "$(ratio "$t" "$wc")" \
        "$(awk -v b="$acombined" -v t="$t" 'BEGIN { printf "%.0f", b / t / 1e6 }')" \
        "$(awk -v c="$count" -v t="$t" 'BEGIN { printf "%.2f", t * 1000 / c }')"
    done

    echo
    echo "loading alone (romdelta_load_rate, medians of 15): software lists beside arcade XML"
    loads=("$sl/hash-0.228/cpc_flop.xml" "$sl/hash-0.251/cpc_flop.xml")
    if [ -s "$mameData/mame-0.228.xml.xz" ] && [ -s "$mameData/mame-0.251.xml.xz" ]; then
      for r in 0.228 0.251; do
        f=mame-$r.xml
        [ -s "$dir/$f" ] || { echo "decompressing $f..."; xz -dc "$mameData/$f.xz" > "$dir/$f.part" && mv "$dir/$f.part" "$dir/$f"; }
        cut=$dir/arcade-cut-$r.xml
        if [ ! -s "$cut" ]; then
          size=$(stat -c %s "$sl/hash-$r/cpc_flop.xml")
          # The first machines of the listing up to about the same size, closed.
          head -c "$size" "$dir/$f" | sed '$d' | tac | sed -n '/<\/machine>/,$p' | tac > "$cut.part"
          echo "</mame>" >> "$cut.part" && mv "$cut.part" "$cut"
        fi
        loads+=("$cut" "$dir/$f")
      done
    fi
    "$root/build/release/bench/romdelta_load_rate" 15 "${loads[@]}" | tee "$dir/load-rate.txt" \
      | awk -F'\t' '{ printf "  %-58s %9s %15s %14s %10s %10s\n", $1, $2, $3, $4, $5, $6 }'
    rate() { awk -F'\t' -v f="$1" '$1 == f { sub(/ MB\/s/, "", $6); print $6 }' "$dir/load-rate.txt"; }
    for r in 0.228 0.251; do
      [ -s "$dir/arcade-cut-$r.xml" ] || continue
      s=$(rate "$sl/hash-$r/cpc_flop.xml")
      a=$(rate "$dir/arcade-cut-$r.xml")
      verdict=ok
      atMost "$a" "$(awk -v s="$s" 'BEGIN { print s * 1.1 }')" || { verdict="SLOWER per byte than the arcade cut"; failed=1; }
      echo "  $r: cpc_flop $s MB/s, arcade cut $a MB/s  $verdict"
    done
  fi
fi

echo
if [ "$failed" = 0 ]; then echo "all checked targets met"; else echo "some targets missed"; fi
exit "$failed"
