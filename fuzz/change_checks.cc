// See change_checks.h. The rules checked:
//  - GameChanges fill the table in order and their RomChange lists lie one
//    after another from the table's start, without gaps;
//  - an added game has only CHG_GAME_ADDED and no RomChange, a removed game
//    only CHG_GAME_REMOVED, and no new game has the removed game's ROM set
//    (its CRC texts in ROM order) unless that set has no CRC at all; a
//    pairing across names is of two games with the same ROM set, one that
//    holds at least one non-empty CRC text;
//  - a pairing's flags are its game-level flags (names, parent names) ORed
//    with its RomChanges' flags, and each RomChange has one of the allowed
//    flag combinations, with ROMs of the two games' runs that fit its kind;
//  - every ROM of both runs takes part in at most one RomChange, and the
//    old and new ROMs left out pair up one to one (silent pairs);
//  - every old game appears in at most one GameChange, and every new game
//    ends up marked GAME_MATCHED.
#include "change_checks.h"

#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

constexpr uint32_t kRenames = CHG_ROM_RENAMED | CHG_PARENT_ROM_RENAMED;
constexpr uint32_t kMerges = CHG_MERGE_ADDED | CHG_MERGE_REMOVED;
constexpr uint32_t kRemovals = CHG_ROM_REMOVED | CHG_PARENT_ROM_REMOVED;

bool inRun(const Dat& dat, const Game& game, const Rom* rom) {
  const Rom* first = dat.roms.data() + game.firstRom;
  return rom >= first && rom < first + game.romCount;
}

// A game's CRC texts in ROM order, each behind its length, as one key.
std::string romSetKey(const Dat& dat, const Game& game) {
  std::string key;
  for (const Rom& rom : romsOf(dat, game)) {
    key += std::to_string(rom.crc.size());
    key += ':';
    key += rom.crc;
  }
  return key;
}

// Whether one of the game's CRC texts holds something.
bool hasSomeCrc(const Dat& dat, const Game& game) {
  for (const Rom& rom : romsOf(dat, game))
    if (!rom.crc.empty()) return true;
  return false;
}

uint32_t mergeBits(const Rom& oldRom, const Rom& newRom) {
  if (!oldRom.merge.empty() && newRom.merge.empty()) return CHG_MERGE_REMOVED;
  if (oldRom.merge.empty() && !newRom.merge.empty()) return CHG_MERGE_ADDED;
  return 0;
}

// Checks one RomChange of a pairing and marks the ROMs it uses.
void checkRomChange(const Dat& oldDat, const Game& oldGame, const Dat& newDat, const Game& newGame,
                    const RomChange& r, std::vector<char>& oldUsed, std::vector<char>& newUsed) {
  const uint32_t f = r.flags;
  FUZZ_CHECK(f != 0);
  if (f & (kRenames | kMerges)) {
    FUZZ_CHECK((f & ~(kRenames | kMerges)) == 0);
    FUZZ_CHECK(inRun(oldDat, oldGame, r.oldRom) && inRun(newDat, newGame, r.newRom));
    FUZZ_CHECK(r.oldRom->crc == r.newRom->crc);
    FUZZ_CHECK((f & kMerges) == mergeBits(*r.oldRom, *r.newRom));
    if (f & kRenames) {
      FUZZ_CHECK(r.oldRom->name != r.newRom->name);
      FUZZ_CHECK((f & kRenames) ==
                 (r.oldRom->merge.empty() ? CHG_ROM_RENAMED : CHG_PARENT_ROM_RENAMED));
    } else {
      FUZZ_CHECK(r.oldRom->name == r.newRom->name);
    }
    size_t o = static_cast<size_t>(r.oldRom - (oldDat.roms.data() + oldGame.firstRom));
    size_t n = static_cast<size_t>(r.newRom - (newDat.roms.data() + newGame.firstRom));
    FUZZ_CHECK(!oldUsed[o] && !newUsed[n]);
    oldUsed[o] = newUsed[n] = 1;
  } else if (f & kRemovals) {
    FUZZ_CHECK(f == CHG_ROM_REMOVED || f == CHG_PARENT_ROM_REMOVED);
    FUZZ_CHECK(inRun(oldDat, oldGame, r.oldRom));
    FUZZ_CHECK(f == (r.oldRom->merge.empty() ? CHG_ROM_REMOVED : CHG_PARENT_ROM_REMOVED));
    size_t o = static_cast<size_t>(r.oldRom - (oldDat.roms.data() + oldGame.firstRom));
    FUZZ_CHECK(!oldUsed[o]);
    oldUsed[o] = 1;
  } else {
    FUZZ_CHECK(f == CHG_ROM_ADDED || f == CHG_PARENT_ROM_ADDED);
    FUZZ_CHECK(inRun(newDat, newGame, r.newRom));
    FUZZ_CHECK(f == (r.newRom->merge.empty() ? CHG_ROM_ADDED : CHG_PARENT_ROM_ADDED));
    size_t n = static_cast<size_t>(r.newRom - (newDat.roms.data() + newGame.firstRom));
    FUZZ_CHECK(!newUsed[n]);
    newUsed[n] = 1;
  }
}

// The ROMs that no RomChange names must pair up silently: in ROM order,
// with equal CRC texts, names and merge presence.
void checkSilentPairs(const Dat& oldDat, const Game& oldGame, const Dat& newDat,
                      const Game& newGame, const std::vector<char>& oldUsed,
                      const std::vector<char>& newUsed) {
  const Rom* O = oldDat.roms.data() + oldGame.firstRom;
  const Rom* N = newDat.roms.data() + newGame.firstRom;
  size_t o = 0, n = 0;
  for (;;) {
    while (o < oldGame.romCount && oldUsed[o]) ++o;
    while (n < newGame.romCount && newUsed[n]) ++n;
    if (o == oldGame.romCount || n == newGame.romCount) break;
    FUZZ_CHECK(O[o].crc == N[n].crc && O[o].name == N[n].name);
    FUZZ_CHECK(mergeBits(O[o], N[n]) == 0);
    ++o, ++n;
  }
  FUZZ_CHECK(o == oldGame.romCount && n == newGame.romCount);
}

}  // namespace

void checkChanges(const Dat& oldDat, const Dat& newDat, const Changes& changes, int64_t count) {
  FUZZ_CHECK(count == static_cast<int64_t>(changes.games.size()));
  std::vector<char> oldSeen(oldDat.games.size(), 0);
  std::vector<char> oldUsed, newUsed;
  std::set<std::string> newRomSets;
  for (const Game& g : newDat.games) newRomSets.insert(romSetKey(newDat, g));
  size_t nextRomChange = 0;
  for (const GameChange& c : changes.games) {
    FUZZ_CHECK(c.romChanges == nextRomChange);
    FUZZ_CHECK(c.romChangeCount >= 0);
    nextRomChange += static_cast<size_t>(c.romChangeCount);
    FUZZ_CHECK(nextRomChange <= changes.roms.size());
    FUZZ_CHECK(c.oldGame || c.newGame);
    if (c.oldGame) {
      FUZZ_CHECK(c.oldGame >= oldDat.games.data() &&
                 c.oldGame < oldDat.games.data() + oldDat.games.size());
      size_t at = static_cast<size_t>(c.oldGame - oldDat.games.data());
      FUZZ_CHECK(!oldSeen[at]);
      oldSeen[at] = 1;
    }
    if (c.newGame)
      FUZZ_CHECK(c.newGame >= newDat.games.data() &&
                 c.newGame < newDat.games.data() + newDat.games.size());
    if (!c.oldGame) {
      FUZZ_CHECK(c.flags == CHG_GAME_ADDED && c.romChangeCount == 0);
      continue;
    }
    if (!c.newGame) {
      FUZZ_CHECK(c.flags == CHG_GAME_REMOVED && c.romChangeCount == 0);
      FUZZ_CHECK(!hasSomeCrc(oldDat, *c.oldGame) ||
                 newRomSets.count(romSetKey(oldDat, *c.oldGame)) == 0);
      continue;
    }
    const Game& oldGame = *c.oldGame;
    const Game& newGame = *c.newGame;
    if (oldGame.name != newGame.name) {
      FUZZ_CHECK(romSetKey(oldDat, oldGame) == romSetKey(newDat, newGame));
      FUZZ_CHECK(hasSomeCrc(oldDat, oldGame));
    }
    uint32_t expected = (oldGame.name != newGame.name ? CHG_GAME_RENAMED : 0) |
                        (oldGame.parentName != newGame.parentName ? CHG_PARENT_CHANGED : 0);
    FUZZ_CHECK(static_cast<uint64_t>(c.romChangeCount) <=
               static_cast<uint64_t>(oldGame.romCount) + newGame.romCount);
    oldUsed.assign(oldGame.romCount, 0);
    newUsed.assign(newGame.romCount, 0);
    for (const RomChange& r : romChangesOf(changes, c)) {
      checkRomChange(oldDat, oldGame, newDat, newGame, r, oldUsed, newUsed);
      expected |= r.flags;
    }
    FUZZ_CHECK(c.flags == expected && c.flags != 0);
    checkSilentPairs(oldDat, oldGame, newDat, newGame, oldUsed, newUsed);
  }
  FUZZ_CHECK(nextRomChange == changes.roms.size());
  for (const Game& g : newDat.games) FUZZ_CHECK(g.flags & GAME_MATCHED);
}
