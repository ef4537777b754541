// The first release of a generated pair.
//
// Games are made family by family (a parent, then its clones) until the
// wanted number of games is reached, with bios sets placed at even
// intervals among them. Sizes follow today's full listings: about a third
// of the sets are clones, about 8 ROM statements per set (a few sets with
// hundreds, a few with none), a few dozen bios sets of which one is
// "neogeo", and the games that run on a bios list its ROMs with merge
// names, as clones list the ROMs they share with their parent. Every random
// choice comes from the release seed, so the release is a function of
// (seed, game count).
#include <cstdio>

#include "gen_model.h"

const char* const kRegionNames[] = {"maincpu", "audiocpu", "subcpu", "gfx1", "gfx2",
                                    "sprites", "proms", "plds", "oki", "ymsnd",
                                    "qsound", "user1", "tiles", "bgtiles", "samples",
                                    "mcu"};

namespace {

struct Bucket {
  uint32_t weight;  // per 1000
  uint32_t lo, hi;
};

// ROM statements of a parent set.
constexpr Bucket kRomCounts[] = {{190, 1, 2}, {262, 3, 4}, {290, 5, 8}, {187, 9, 16},
                                 {57, 17, 32}, {12, 33, 64}, {2, 65, 240}};

// Clones of a parent, per 1000 families: 78% none, then 1, 2, 3, 4-8, 9-25.
constexpr Bucket kCloneCounts[] = {{780, 0, 0}, {120, 1, 1}, {45, 2, 2},
                                   {20, 3, 3},  {30, 4, 8},  {5, 9, 25}};

template <size_t N>
uint32_t drawBucket(Random& r, const Bucket (&buckets)[N]) {
  uint32_t x = below(r, 1000);
  for (const Bucket& b : buckets) {
    if (x < b.weight) return between(r, b.lo, b.hi);
    x -= b.weight;
  }
  return buckets[N - 1].lo;
}

uint8_t drawRegion(Random& r, uint32_t index, uint32_t count) {
  if (index == 0) return 0;                                  // program first
  if (count > 3 && index + 1 == count) return REGION_PROMS;  // a colour PROM last
  if (count > 6 && index + 2 == count) return REGION_PLDS;
  return static_cast<uint8_t>(below(r, kRegionCount));
}

GenGame newGame(Random& r) {
  GenGame g;
  g.year = makeYear(r);
  g.manufacturer = makeManufacturer(r);
  g.extrasSeed = static_cast<uint32_t>(nextRandom(r));
  g.driverStatus = static_cast<uint8_t>(chance(r, 250000) ? between(r, 1, 2) : 0);
  g.hasDisk = chance(r, 8000);
  return g;
}

// The ROMs a set takes from a bios, listed with merge names.
void appendBiosRoms(std::vector<GenRom>& roms, const GenGame& bios) {
  for (const GenRom& rom : bios.roms) {
    GenRom copy = rom;
    copy.merge = rom.name;
    copy.biosRom = true;
    roms.push_back(copy);
  }
}

GenGame makeBios(GenRelease& release, Random& r, const std::string& name, uint32_t romCount) {
  GenGame g = newGame(r);
  g.name = name;
  release.usedNames.insert(name);
  g.description = name == "neogeo" ? "Neo-Geo MV-6F" : makeTitle(r) + " BIOS";
  if (name == "neogeo") {
    g.year = "1990";
    g.manufacturer = "SNK";
  }
  g.isBios = true;
  g.sourcefile = makeSourceFile(r);
  for (uint32_t i = 0; i < romCount; ++i)
    g.roms.push_back(makeRom(r, makeRomName(r, 3, name, static_cast<int>(i)),
                             static_cast<uint8_t>(i == 0 ? 0 : 11)));
  return g;
}

}  // namespace

GenGame makeClone(GenRelease& release, Random& r, const GenGame& p, int romStyle) {
  GenGame clone = newGame(r);
  clone.name = makeCloneName(r, release, p.name);
  std::string title = p.description.substr(0, p.description.find(" ("));
  clone.description = makeDescription(r, chance(r, 900000) ? title : makeTitle(r));
  clone.year = chance(r, 800000) ? p.year : makeYear(r);
  clone.manufacturer = chance(r, 850000) ? p.manufacturer : makeManufacturer(r);
  clone.sourcefile = p.sourcefile;
  clone.cloneof = p.name;
  clone.romof = p.name;
  for (const GenRom& rom : p.roms) {
    if (rom.biosRom) continue;
    if (chance(r, 40000)) continue;  // the clone's board lacks this one
    if (chance(r, 720000)) {         // the same dump as the parent's
      GenRom copy = rom;
      copy.merge = rom.name;
      if (chance(r, 40000)) copy.name = makeRevisedRomName(r, rom.name);
      if (chance(r, 5000)) copy.merge.clear();  // a merge name the listing forgot
      clone.roms.push_back(copy);
    } else {
      GenRom own = makeRom(r, makeRevisedRomName(r, rom.name), rom.region);
      own.size = rom.size;
      own.offset = rom.offset;
      clone.roms.push_back(own);
    }
  }
  if (chance(r, 100000)) {
    uint32_t extra = between(r, 1, 2);
    for (uint32_t i = 0; i < extra; ++i)
      clone.roms.push_back(makeRom(r, makeRomName(r, romStyle, clone.name, 200 + static_cast<int>(i)),
                                   static_cast<uint8_t>(below(r, kRegionCount))));
  }
  for (const GenRom& rom : p.roms)
    if (rom.biosRom) clone.roms.push_back(rom);
  return clone;
}

void appendFamily(GenRelease& release, Random& r, const GenGame* bios, uint32_t maxClones) {
  GenGame parent = newGame(r);
  parent.name = makeParentName(r, release);
  parent.description = makeDescription(r, makeTitle(r));
  parent.sourcefile = makeSourceFile(r);
  const int style = static_cast<int>(below(r, 6));
  const bool romless = chance(r, 4000);
  const uint32_t romCount = romless ? 0 : drawBucket(r, kRomCounts);
  for (uint32_t i = 0; i < romCount; ++i)
    parent.roms.push_back(makeRom(r, makeRomName(r, style, parent.name, static_cast<int>(i)),
                                  drawRegion(r, i, romCount)));
  if (!romless && chance(r, 40000))
    parent.roms.push_back(release.commonRoms[below(r, static_cast<uint32_t>(release.commonRoms.size()))]);
  if (bios) {
    parent.romof = bios->name;
    appendBiosRoms(parent.roms, *bios);
  }
  uint32_t clones = romless ? 0 : drawBucket(r, kCloneCounts);
  if (clones > maxClones) clones = maxClones;
  const size_t parentAt = release.games.size();
  release.games.push_back(parent);
  for (uint32_t c = 0; c < clones; ++c) {
    GenGame clone = makeClone(release, r, release.games[parentAt], style);
    release.games.push_back(std::move(clone));
  }
}

void remergeWithParent(GenGame& clone, const GenGame& parent, int& gained, int& lost) {
  for (GenRom& rom : clone.roms) {
    if (rom.biosRom) continue;
    std::string merge;
    for (const GenRom& theirs : parent.roms) {
      if (theirs.biosRom) continue;
      bool same = rom.status == ROM_NODUMP ? theirs.status == ROM_NODUMP && theirs.name == rom.name
                                           : theirs.status != ROM_NODUMP && theirs.crc == rom.crc;
      if (same) {
        merge = theirs.name;
        break;
      }
    }
    if (rom.merge.empty() && !merge.empty()) ++gained;
    if (!rom.merge.empty() && merge.empty()) ++lost;
    rom.merge = merge;
  }
}

GenRelease makeRelease(uint64_t seed, uint32_t gameCount) {
  GenRelease release;
  release.seed = seed;
  Random r = forkRandom(seed, 1);

  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s.%d%c", i % 2 ? "82s129" : "pal16l8", 1 + i % 12,
                  static_cast<char>('a' + i % 13));
    release.commonRoms.push_back(makeRom(r, name, i % 2 ? REGION_PROMS : REGION_PLDS));
  }

  const uint32_t biosCount = gameCount < 2400 ? 1 : gameCount / 1200;
  std::vector<GenGame> bioses;
  bioses.push_back(makeBios(release, r, "neogeo", 35));
  for (uint32_t i = 1; i < biosCount; ++i)
    bioses.push_back(makeBios(release, r, makeParentName(r, release).substr(0, 12) + "bios",
                              between(r, 1, 24)));

  size_t placed = 0;
  const size_t interval = gameCount / biosCount + 1;
  auto familyRoom = [&] { return gameCount - (bioses.size() - placed); };
  while (release.games.size() < familyRoom()) {
    if (placed < bioses.size() && release.games.size() >= placed * interval)
      release.games.push_back(bioses[placed++]);
    const GenGame* bios = nullptr;
    if (chance(r, 30000))
      bios = &bioses[chance(r, 400000) ? 0 : below(r, static_cast<uint32_t>(bioses.size()))];
    appendFamily(release, r, bios, 25);
  }
  // The last family may overshoot: drop its last clones (or the whole of it).
  while (release.games.size() > familyRoom()) release.games.pop_back();
  while (placed < bioses.size()) release.games.push_back(bioses[placed++]);
  return release;
}

ReleaseCounts countRelease(const GenRelease& release) {
  ReleaseCounts c;
  for (const GenGame& g : release.games) {
    if (g.removed) continue;
    ++c.games;
    c.roms += static_cast<int64_t>(g.roms.size());
    if (!g.cloneof.empty()) ++c.clones;
    if (g.roms.empty()) ++c.romless;
    if (g.isBios) ++c.bios;
    for (const GenRom& rom : g.roms) c.merged += !rom.merge.empty();
  }
  return c;
}
