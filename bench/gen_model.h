// The generated releases: one plain model of games and ROMs from which both
// listing formats are written, so that a listinfo file and an XML file of
// the same release describe exactly the same games and ROMs.
//
// A release is a vector of games in file order ("driver order": each parent
// followed by its clones, families in no name order). The next release is
// derived from the previous one in place; removed games stay in the vector,
// marked, so that positions stay valid while changes are applied. CRCs are
// kept as numbers and the SHA-1 text is derived from (crc, salt), so a ROM
// copied into a clone carries the same SHA-1 as the parent's ROM.
#ifndef ROMDELTA_BENCH_GEN_MODEL_H_
#define ROMDELTA_BENCH_GEN_MODEL_H_

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "gen_random.h"

enum RomStatus : uint8_t { ROM_GOOD, ROM_BADDUMP, ROM_NODUMP };

struct GenRom {
  std::string name;
  std::string merge;  // the parent's (or bios') name of a shared ROM; empty otherwise
  uint32_t crc = 0;   // not written for a ROM that was never dumped
  uint32_t sha1Salt = 0;
  uint32_t size = 0;
  uint32_t offset = 0;
  uint8_t region = 0;  // position in kRegionNames
  RomStatus status = ROM_GOOD;
  bool biosRom = false;  // one of the bios' ROMs, listed by a game that runs on it
};

struct GenGame {
  std::string name;
  std::string description;
  std::string year;
  std::string manufacturer;
  std::string cloneof;  // empty for a parent
  std::string romof;    // parent or bios whose ROMs this set takes
  std::string sourcefile;
  bool isBios = false;
  bool removed = false;
  bool hasDisk = false;
  uint8_t driverStatus = 0;  // good, imperfect, preliminary
  uint32_t extrasSeed = 0;   // chips, display, sound, inputs, dip switches
  uint64_t orderKey = 0;     // file order of the next release
  std::vector<GenRom> roms;
};

struct GenRelease {
  uint64_t seed = 0;
  std::vector<GenGame> games;
  std::unordered_set<std::string> usedNames;  // every set name ever handed out
  std::vector<GenRom> commonRoms;             // PROMs and PALs that many boards share
};

// What deriving the next release did, for the generator's summary.
struct ChangeTally {
  int parentSwaps = 0;
  int gamesRenamed = 0;
  int gamesRemoved = 0;
  int gamesAdded = 0;
  int romsRenamed = 0;
  int crcsChanged = 0;
  int mergesGained = 0;
  int mergesLost = 0;
  int romsAdded = 0;
  int romsRemoved = 0;
  int parentsChanged = 0;
  int descriptionsChanged = 0;
  int othersChanged = 0;
};

extern const char* const kRegionNames[];
constexpr int kRegionCount = 16;
constexpr uint8_t REGION_PROMS = 6;
constexpr uint8_t REGION_PLDS = 7;

// The first release: about `gameCount` games.
GenRelease makeRelease(uint64_t seed, uint32_t gameCount);

// Turns the release into the next one with realistic change rates.
ChangeTally deriveNextRelease(GenRelease& release);

// Appends a new family (a parent and up to maxClones clones) at the end of
// the games; bios is the bios set its games run on, or none.
void appendFamily(GenRelease& release, Random& r, const GenGame* bios, uint32_t maxClones);

// A new clone of the parent (not yet in the release), sharing most of the
// parent's own ROMs and listing the bios ROMs the parent lists.
GenGame makeClone(GenRelease& release, Random& r, const GenGame& parent, int romStyle);

// Sets, after a family's parent changed, each ROM's merge name to the name
// of the parent's ROM with the same dump, or none; bios ROMs keep theirs.
// Returns how many merge names were gained and lost.
void remergeWithParent(GenGame& clone, const GenGame& parent, int& gained, int& lost);

// Names, descriptions and ROM names (gen_names.cc).
std::string makeParentName(Random& r, GenRelease& release);
std::string makeCloneName(Random& r, GenRelease& release, const std::string& parent);
std::string makeTitle(Random& r);
std::string makeDescription(Random& r, const std::string& title);
std::string makeYear(Random& r);
std::string makeManufacturer(Random& r);
std::string makeSourceFile(Random& r);
std::string makeRomName(Random& r, int style, const std::string& stem, int index);
std::string makeRevisedRomName(Random& r, const std::string& name);

// A fresh ROM of a region, with a new CRC.
GenRom makeRom(Random& r, std::string name, uint8_t region);

// Counts of what a release holds.
struct ReleaseCounts {
  int64_t games = 0;
  int64_t roms = 0;
  int64_t clones = 0;
  int64_t merged = 0;
  int64_t romless = 0;
  int64_t bios = 0;
};
ReleaseCounts countRelease(const GenRelease& release);

#endif  // ROMDELTA_BENCH_GEN_MODEL_H_
