// The comparison: pairs the games of two listings and records what differs.
//
// matchGames walks both name-sorted game tables together and hands every
// pairing (old with new, old alone, new alone) to compareGames; each pairing
// that differs becomes the next GameChange. A GameChange's RomChanges are
// one consecutive run of the RomChange table, in GameChange order.
//
// With disks asked for, every pairing whose disks differ also becomes the
// next GameDiskChange (compare_disks.cc), whose DiskChanges are likewise one
// run of the DiskChange table. Disks take no part in the pairing itself,
// and the GameChange table is the same with or without them.
//
// This folder (compare) pairs and compares two loaded listings. It uses the
// records and their lookups (listing/dat) and nothing else: it neither
// loads listings nor writes the report.
#ifndef ROMDELTA_COMPARE_COMPARE_H_
#define ROMDELTA_COMPARE_COMPARE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "listing/dat/dat.h"
#include "listing/dat/dat_index.h"

// Game-level change flags.
constexpr uint32_t CHG_GAME_RENAMED = 0x0002;
constexpr uint32_t CHG_PARENT_CHANGED = 0x0004;
constexpr uint32_t CHG_GAME_ADDED = 0x0008;
constexpr uint32_t CHG_GAME_REMOVED = 0x0010;
// ROM-level change flags.
constexpr uint32_t CHG_ROM_RENAMED = 0x0040;
constexpr uint32_t CHG_MERGE_ADDED = 0x0080;
constexpr uint32_t CHG_MERGE_REMOVED = 0x0100;
constexpr uint32_t CHG_ROM_ADDED = 0x0200;
constexpr uint32_t CHG_ROM_REMOVED = 0x0400;
constexpr uint32_t CHG_PARENT_ROM_RENAMED = 0x1000;
constexpr uint32_t CHG_PARENT_ROM_ADDED = 0x2000;
constexpr uint32_t CHG_PARENT_ROM_REMOVED = 0x4000;

// Disk-level change flags (GameDiskChange and DiskChange only).
constexpr uint32_t CHG_DISK_RENAMED = 0x010000;
constexpr uint32_t CHG_DISK_REMOVED = 0x020000;
constexpr uint32_t CHG_DISK_MERGE_CHANGED = 0x040000;
constexpr uint32_t CHG_DISK_CHANGED = 0x080000;  // same name, another SHA1
constexpr uint32_t CHG_DISK_ADDED = 0x100000;

struct RomChange {
  const Rom* oldRom;  // meaningful for renames, merge changes and removals
  const Rom* newRom;  // meaningful for renames, merge changes and additions
  uint32_t flags;
};

struct GameChange {
  const Game* oldGame = nullptr;  // none for an added game
  const Game* newGame = nullptr;  // none for a removed game
  uint32_t romChanges = 0;        // position of its first RomChange
  uint32_t flags = 0;             // game-level flags ORed with its RomChanges'
  int32_t romChangeCount = 0;
};

// One disk difference of a pairing: a rename, a merge change or a change
// has both disks, a removal the old one only, an addition the new one only.
struct DiskChange {
  const Disk* oldDisk;
  const Disk* newDisk;
  uint32_t flags;  // one CHG_DISK_ flag
};

// A pairing whose disks differ: its games (either may be none), the
// game-level flags (CHG_GAME_RENAMED, CHG_PARENT_CHANGED, CHG_GAME_ADDED,
// CHG_GAME_REMOVED) ORed with its DiskChanges' flags, and its DiskChange
// run: the renames, then the removals, the merge changes, the changes and
// the additions, each kind in disk order of its games' disk runs (the
// removals in the old run's order, the others in the new run's).
struct GameDiskChange {
  const Game* oldGame = nullptr;
  const Game* newGame = nullptr;
  uint32_t diskChanges = 0;  // position of its first DiskChange
  uint32_t flags = 0;
  int32_t diskChangeCount = 0;
};

// The run's change tables: games and ROMs always, disks when asked for.
struct Changes {
  std::vector<GameChange> games;
  std::vector<RomChange> roms;
  std::vector<GameDiskChange> diskGames;
  std::vector<DiskChange> disks;
};

// The DiskChanges of one GameDiskChange.
inline std::span<const DiskChange> diskChangesOf(const Changes& changes, const GameDiskChange& c) {
  return {changes.disks.data() + c.diskChanges, static_cast<size_t>(c.diskChangeCount)};
}

// The RomChanges of one GameChange.
inline std::span<const RomChange> romChangesOf(const Changes& changes, const GameChange& c) {
  return {changes.roms.data() + c.romChanges, static_cast<size_t>(c.romChangeCount)};
}

// Compares an old game (or none) with a new game (or none), appending one
// RomChange to romChanges per ROM difference. Returns the flags; on a zero
// result the GameChange is left as it was. romChanges must have spare
// capacity for both games' ROMs together.
uint32_t compareGames(GameChange& change, const Dat& oldDat, const Game* oldGame,
                      const Dat& newDat, const Game* newGame, std::vector<RomChange>& romChanges);

// Reusable working storage of compareDisks.
struct DiskScratch {
  std::vector<int32_t> oldPartner;  // per old disk: its new disk, or -1
  std::vector<int32_t> newPartner;  // per new disk: its old disk, or -1
  std::vector<uint32_t> newFlags;   // per new disk: its change flag
  std::vector<uint32_t> bySha1;     // unpaired old disks, by SHA1
  std::vector<uint32_t> nextFree;   // skips the bySha1 entries taken
};

// Compares the disks of an old game (or none) with those of a new game (or
// none), appending one DiskChange to diskChanges per difference (see
// compare_disks.cc). Returns the disk flags; on a zero result nothing is
// appended and the GameDiskChange is left as it was.
uint32_t compareDisks(GameDiskChange& change, const Dat& oldDat, const Game* oldGame,
                      const Dat& newDat, const Game* newGame, std::vector<DiskChange>& diskChanges,
                      DiskScratch& scratch);

// From this many pairings on, matchGames compares them on two threads.
constexpr size_t kSideBySidePairings = 4096;

// Pairs the games of the two listings, filling the change tables, and
// returns the GameChange count. Marks every paired new game GAME_MATCHED.
// With withDisks, also compares every pairing's disks into the disk tables
// (left empty otherwise). The tables are the same whether or not the
// pairings are compared side by side (from sideBySideFrom pairings on).
int64_t matchGames(const Dat& oldDat, Dat& newDat, Changes& changes,
                   size_t sideBySideFrom = kSideBySidePairings, bool withDisks = false);

#endif  // ROMDELTA_COMPARE_COMPARE_H_
