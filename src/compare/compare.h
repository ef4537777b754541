// The comparison: pairs the games of two listings and records what differs.
//
// matchGames walks both name-sorted game tables together and hands every
// pairing (old with new, old alone, new alone) to compareGames; each pairing
// that differs becomes the next GameChange. A GameChange's RomChanges are
// one consecutive run of the RomChange table, in GameChange order.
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

// The run's two change tables.
struct Changes {
  std::vector<GameChange> games;
  std::vector<RomChange> roms;
};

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

// From this many pairings on, matchGames compares them on two threads.
constexpr size_t kSideBySidePairings = 4096;

// Pairs the games of the two listings, filling the change tables, and
// returns the GameChange count. Marks every paired new game GAME_MATCHED.
// The tables are the same whether or not the pairings are compared side by
// side (from sideBySideFrom pairings on).
int64_t matchGames(const Dat& oldDat, Dat& newDat, Changes& changes,
                   size_t sideBySideFrom = kSideBySidePairings);

#endif  // ROMDELTA_COMPARE_COMPARE_H_
