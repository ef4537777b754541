// romdelta_gen: writes a generated pair of listings, an older release and
// the next one derived from it, as listinfo text, (--xml) as MAME
// -listxml XML, (--romcenter) as a RomCenter DAT or (--plain) as listinfo
// text holding only what a RomCenter DAT holds. The pair is a function of the seed and the game count
// alone: the same options give the same bytes on every machine.
//
//   romdelta_gen [--games N] [--seed S] [--xml|--romcenter|--plain] --out-old OLD --out-new NEW
//
// A summary of both releases and of the changes between them goes to
// standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gen_model.h"
#include "gen_write.h"

namespace {

struct Options {
  uint32_t games = 48000;
  uint64_t seed = 1;
  bool xml = false;
  bool romCenter = false;
  bool plain = false;
  const char* outOld = nullptr;
  const char* outNew = nullptr;
};

void usage() {
  std::fputs("Usage: romdelta_gen [--games N] [--seed S] [--xml|--romcenter|--plain] --out-old OLD --out-new NEW\n",
             stderr);
}

bool parseNumber(const char* text, uint64_t& value) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (!*text || *end || errno) return false;
  value = v;
  return true;
}

bool parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const bool hasValue = i + 1 < argc;
    uint64_t v = 0;
    if (std::strcmp(a, "--xml") == 0) {
      o.xml = true;
    } else if (std::strcmp(a, "--romcenter") == 0) {
      o.romCenter = true;
    } else if (std::strcmp(a, "--plain") == 0) {
      o.plain = true;
    } else if (std::strcmp(a, "--games") == 0 && hasValue && parseNumber(argv[++i], v) &&
               v >= 1 && v <= 10000000) {
      o.games = static_cast<uint32_t>(v);
    } else if (std::strcmp(a, "--seed") == 0 && hasValue && parseNumber(argv[++i], v)) {
      o.seed = v;
    } else if (std::strcmp(a, "--out-old") == 0 && hasValue) {
      o.outOld = argv[++i];
    } else if (std::strcmp(a, "--out-new") == 0 && hasValue) {
      o.outNew = argv[++i];
    } else {
      return false;
    }
  }
  return o.outOld && o.outNew;
}

int writeRelease(const Options& o, const GenRelease& release, const char* path,
                 const char* build) {
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::fprintf(stderr, "romdelta_gen: cannot create %s\n", path);
    return 1;
  }
  int failed = o.xml         ? writeXml(f, release, build)
               : o.romCenter ? writeRomCenter(f, release)
               : o.plain     ? writeListinfoPlain(f, release)
                             : writeListinfo(f, release);
  if (std::fclose(f) != 0) failed = 1;
  if (failed) std::fprintf(stderr, "romdelta_gen: error writing %s\n", path);
  return failed;
}

void printCounts(const char* label, const GenRelease& release) {
  ReleaseCounts c = countRelease(release);
  std::printf("%s: %lld games (%lld clones, %lld bios, %lld without ROMs), %lld ROMs (%lld with merge)\n",
              label, static_cast<long long>(c.games), static_cast<long long>(c.clones),
              static_cast<long long>(c.bios), static_cast<long long>(c.romless),
              static_cast<long long>(c.roms), static_cast<long long>(c.merged));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parseOptions(argc, argv, o)) {
    usage();
    return 2;
  }
  GenRelease release = makeRelease(o.seed, o.games);
  std::string build = "0.261 (generated, seed " + std::to_string(o.seed) + ")";
  printCounts("old", release);
  if (writeRelease(o, release, o.outOld, build.c_str())) return 1;

  ChangeTally t = deriveNextRelease(release);
  build = "0.262 (generated, seed " + std::to_string(o.seed) + ")";
  printCounts("new", release);
  std::printf("changes: %d parent swaps, %d clones moved, %d sets renamed, %d removed, %d added,\n"
              "  %d ROMs renamed, %d redumped, %d ROMs added, %d removed, %d merge names gained, %d lost,\n"
              "  %d descriptions and %d other details changed\n",
              t.parentSwaps, t.parentsChanged, t.gamesRenamed, t.gamesRemoved, t.gamesAdded,
              t.romsRenamed, t.crcsChanged, t.romsAdded, t.romsRemoved, t.mergesGained,
              t.mergesLost, t.descriptionsChanged, t.othersChanged);
  return writeRelease(o, release, o.outNew, build.c_str());
}
