#!/usr/bin/env bash
# The benchmark: generates a full-size listing pair once, then times
# romdelta in every mode (summary, -v, -m, -s, -n) against `wc -l` (the
# floor: just reading both files) and `diff` (what a collector would
# otherwise use) on the same two files, and checks its targets.
#
# Every timed target is a ratio of two commands timed in the same run
# (bench/timing.sh): the commands alternate, A, B, A, B ..., one hyperfine
# run per round, and the median of each is taken over at least five rounds
# after a warm-up round; the absolute times are printed beside the ratios
# for information only. A target that compares the program with itself
# (-d, -j, -u against the same run without) is timed the same way. The
# targets of each option live in bench/targets/.
#
#   bench/run.sh [--games N] [--seed S] [--runs R] [--dir DIR]
#                [--callgrind] [--scaling] [--xml] [--mame [--mame-runs R]]
#                [--compressed] [--packs] [--softlist] [--archives]
#                [--romcenter] [--renames] [--collection]
#   bench/run.sh --growth [--dir DIR]
#
#   --growth     instead, times every input shape at two sizes and checks
#                that the work grows in proportion (bench/growth.sh)
#   --games N    games in the old listing (default 48000, today's full size)
#   --seed S     generator seed (default 1)
#   --runs R     alternating rounds on the generated pair (default 15, at
#                least 5)
#   --dir DIR    where the listings and results go (default build/bench)
#   (always)     every mode at most 8 times wc -l; -v -u at most 1.10 times
#                -v; peak RSS at most twice the combined size of the two
#                listings (targets/generated.sh)
#   --callgrind  also count the instructions of a whole -v run with
#                valgrind --tool=callgrind, per input byte (target: <= 15)
#   --scaling    also time the same at half, full and double the size, in
#                the same alternating rounds: doubling the input at most
#                doubles the time, within 15%
#   --xml        also write the same pair as MAME XML: whole -v runs at most
#                30 times wc -l on the XML files (200 MB/s where wc -l reads
#                6 GB/s), peak RSS at most half the two XML files
#                (targets/xml.sh)
#   --mame       also time every mode, wc -l and diff on two real MAME
#                releases (../shared/data/mame beside the checkout, XML,
#                decompressed once into DIR): every mode at most 30 times
#                wc -l, peak RSS at most half the two XML files; -v and -n
#                with -d at most 1.05 times without; -v -j at most 1.10
#                times -v, these in --runs rounds (targets/mame.sh)
#   --mame-runs R  alternating rounds of the other options (default 5, at
#                least 5)
#   --compressed also time whole -v runs on the generated pair and the MAME
#                pair as zip and as xz files, each beside decompressing both
#                files alone (bsdtar -xOf, xz -dc): at most 1.3 times, peak
#                RSS at most the plain run's plus 32 MB (and the xz
#                decoders' dictionaries) (targets/compressed.sh)
#   --packs      also time every mode on the two releases' software lists
#                (../shared/data/mame/hash-*.tar.xz, unpacked once into
#                DIR/softlist) as folders on four processors beside cat of
#                the same files: at most 4 times cat; peak RSS at most the
#                largest single pair's times four plus 32 MB
#                (targets/software_lists.sh)
#   --softlist   also time the software lists of the two releases: every
#                mode, wc -l and diff on the largest list (cpc_flop) and on
#                all lists, pair by pair (for information); then the lists
#                loaded alone (romdelta_load_rate) beside arcade XML of the
#                same size: read no slower per byte, within 10%
#                (targets/software_lists.sh)
#   --archives   also time nes.xml named inside the two releases' software
#                list archives, as tar.xz and written again as tar.gz and
#                tar.zst into DIR, beside bsdtar -xOf of both archives: at
#                most 1.05 times; peak RSS at most the run on the unpacked
#                files plus 32 MB and the decoders (targets/archives.sh)
#   --romcenter  also write the generated pair as RomCenter DATs
#                (romdelta_gen --romcenter: the same games and ROMs, without
#                the machine details listinfo carries) and load each form of
#                the pair alone (romdelta_load_rate) in alternating rounds:
#                the RomCenter DATs' bytes per second at least listinfo's
#                (targets/romcenter.sh)
#   --renames    also time -r on the generated pair: a folder of 60,000
#                entries, 1,000 of them named after renamed games, made
#                afresh before every run (hyperfine --prepare), beside the
#                same run without -r, in alternating rounds: at most 3.3
#                times (0.5 s added to the run's 0.22 s) (targets/renames.sh)
#   --collection also time -c on the MAME pair: a folder of 60,000 entries
#                (every set of 0.228, as ZIP, 7z or folder, and other
#                files), -n and -v beside the same runs without, in
#                alternating rounds: at most 1.10 times
#                (targets/collection.sh)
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
archives=0
romcenter=0
renames=0
collection=0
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
    --archives) archives=1; shift ;;
    --romcenter) romcenter=1; shift ;;
    --renames) renames=1; shift ;;
    --collection) collection=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
if [ "$compressed" = 1 ] || [ "$archives" = 1 ]; then
  command -v bsdtar >/dev/null || need+=(libarchive-tools)
fi
if [ "$compressed" = 1 ]; then command -v zip >/dev/null || need+=(zip); fi
if [ "$archives" = 1 ]; then command -v zstd >/dev/null || need+=(zstd); fi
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


for part in timing.sh targets/generated.sh targets/xml.sh targets/mame.sh targets/compressed.sh \
  targets/software_lists.sh targets/archives.sh targets/romcenter.sh \
  targets/renames.sh targets/collection.sh; do
  # shellcheck source=/dev/null
  source "$root/bench/$part"
done

benchGenerated
[ "$xml" = 1 ] && benchXml
[ "$mame" = 1 ] && benchMame
[ "$compressed" = 1 ] && benchCompressed
[ "$packs" = 1 ] && benchPacks
[ "$softlist" = 1 ] && benchSoftlist
[ "$archives" = 1 ] && benchArchives
[ "$romcenter" = 1 ] && benchRomcenter
[ "$renames" = 1 ] && benchRenames
[ "$collection" = 1 ] && benchCollection

echo
if [ "$failed" = 0 ]; then echo "all checked targets met"; else echo "some targets missed"; fi
exit "$failed"
