// Helpers for the comparison tests: loading listings from listinfo text,
// a compact text rendering of a change table, and the structural checks
// that every change table must pass.
//
// Rendering: one line per GameChange, "<old game> <new game> <flags>", then
// one line per RomChange of it, "  <old ROM> <new ROM> <flags>". A game is
// shown by its name, a ROM as "<CRC text>:<name>", a missing one as "-";
// flags are four lower-case hex digits. Both ROM references are always
// shown, so the rendering also pins down the "other side" of additions and
// removals (the ROM at the other run's position, or none).
#ifndef ROMDELTA_TESTS_COMPARE_CHANGE_TABLE_H_
#define ROMDELTA_TESTS_COMPARE_CHANGE_TABLE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "compare/compare.h"
#include "listing/listing.h"

// Every bit that may appear in a change flag set.
constexpr uint32_t kGameLevelFlags =
    CHG_GAME_RENAMED | CHG_PARENT_CHANGED | CHG_GAME_ADDED | CHG_GAME_REMOVED;
constexpr uint32_t kRomLevelFlags = CHG_ROM_RENAMED | CHG_MERGE_ADDED | CHG_MERGE_REMOVED |
                                    CHG_ROM_ADDED | CHG_ROM_REMOVED | CHG_PARENT_ROM_RENAMED |
                                    CHG_PARENT_ROM_ADDED | CHG_PARENT_ROM_REMOVED;

inline std::string hexFlags(uint32_t flags) {
  char text[16];
  std::snprintf(text, sizeof text, "%04x", flags);
  return text;
}

inline std::string renderRom(const Rom* rom) {
  if (!rom) return "-";
  return std::string(rom->crc) + ":" + std::string(rom->name);
}

inline std::string renderGame(const Game* game) {
  return game ? std::string(game->name) : std::string("-");
}

inline std::string renderChanges(const Changes& changes) {
  std::string out;
  for (const GameChange& c : changes.games) {
    out += renderGame(c.oldGame) + " " + renderGame(c.newGame) + " " + hexFlags(c.flags) + "\n";
    if (c.romChanges + static_cast<uint64_t>(c.romChangeCount) > changes.roms.size()) {
      out += "  <RomChange list outside the table>\n";
      continue;
    }
    for (const RomChange& r : romChangesOf(changes, c))
      out +=
          "  " + renderRom(r.oldRom) + " " + renderRom(r.newRom) + " " + hexFlags(r.flags) + "\n";
  }
  return out;
}

// The flags a pairing must carry at game level, worked out from the games.
inline uint32_t expectedGameLevelFlags(const Game* oldGame, const Game* newGame) {
  if (!newGame) return CHG_GAME_REMOVED;
  if (!oldGame) return CHG_GAME_ADDED;
  uint32_t flags = 0;
  if (oldGame->name != newGame->name) flags |= CHG_GAME_RENAMED;
  if (oldGame->parentName != newGame->parentName) flags |= CHG_PARENT_CHANGED;
  return flags;
}

inline bool isAllowedRomCombination(uint32_t flags) {
  switch (flags) {
    case CHG_ROM_RENAMED:
    case CHG_ROM_RENAMED | CHG_MERGE_ADDED:
    case CHG_PARENT_ROM_RENAMED:
    case CHG_PARENT_ROM_RENAMED | CHG_MERGE_REMOVED:
    case CHG_MERGE_ADDED:
    case CHG_MERGE_REMOVED:
    case CHG_ROM_ADDED:
    case CHG_PARENT_ROM_ADDED:
    case CHG_ROM_REMOVED:
    case CHG_PARENT_ROM_REMOVED:
      return true;
    default:
      return false;
  }
}

inline bool inRun(const Dat& dat, const Game* game, const Rom* rom) {
  if (!game || !rom) return false;
  std::span<const Rom> run = romsOf(dat, *game);
  return rom >= run.data() && rom < run.data() + run.size();
}

inline bool inGames(const Dat& dat, const Game* game) {
  return game >= dat.games.data() && game < dat.games.data() + dat.games.size();
}

// The checks every change table must pass, whatever the listings:
//  - each GameChange names at least one game, each from its own listing;
//  - its flags are its game-level flags ORed with its RomChanges' flags and
//    use only the defined bits; an added or removed game has no RomChange;
//  - the RomChange lists lie one after another from the table's start, in
//    GameChange order, without gaps, and fill the table exactly;
//  - a list is no longer than the two games' ROM counts together;
//  - each RomChange has non-zero flags that form an allowed combination and
//    refers to ROMs of its own games as its kind of change requires;
//  - the changes account for every difference: the old ROMs minus those
//    removed or renamed away equal the new ROMs minus those added or
//    renamed in, compared by CRC text and name.
inline void expectChangeInvariants(const Dat& oldDat, const Dat& newDat, const Changes& changes) {
  uint64_t nextList = 0;
  for (size_t i = 0; i < changes.games.size(); ++i) {
    const GameChange& c = changes.games[i];
    SCOPED_TRACE("GameChange " + std::to_string(i) + ": " + renderGame(c.oldGame) + " " +
                 renderGame(c.newGame) + " " + hexFlags(c.flags));
    ASSERT_TRUE(c.oldGame || c.newGame);
    if (c.oldGame) {
      ASSERT_TRUE(inGames(oldDat, c.oldGame));
    }
    if (c.newGame) {
      ASSERT_TRUE(inGames(newDat, c.newGame));
    }
    EXPECT_NE(c.flags, 0u);
    EXPECT_EQ(c.flags & ~(kGameLevelFlags | kRomLevelFlags), 0u);
    ASSERT_EQ(c.romChanges, nextList) << "RomChange lists must follow one another";
    ASSERT_GE(c.romChangeCount, 0);
    nextList += static_cast<uint64_t>(c.romChangeCount);
    ASSERT_LE(nextList, changes.roms.size());
    const uint64_t romsTogether =
        (c.oldGame ? c.oldGame->romCount : 0) + (c.newGame ? c.newGame->romCount : 0);
    EXPECT_LE(static_cast<uint64_t>(c.romChangeCount), romsTogether);
    if (!c.oldGame || !c.newGame) {
      EXPECT_EQ(c.romChangeCount, 0);
    }

    uint32_t romFlags = 0;
    std::map<std::pair<std::string_view, std::string_view>, int> balance;
    for (const RomChange& r : romChangesOf(changes, c)) {
      SCOPED_TRACE("RomChange " + renderRom(r.oldRom) + " " + renderRom(r.newRom) + " " +
                   hexFlags(r.flags));
      EXPECT_TRUE(isAllowedRomCombination(r.flags));
      romFlags |= r.flags;
      if (r.oldRom) {
        EXPECT_TRUE(inRun(oldDat, c.oldGame, r.oldRom));
      }
      if (r.newRom) {
        EXPECT_TRUE(inRun(newDat, c.newGame, r.newRom));
      }
      if (r.flags & (CHG_ROM_REMOVED | CHG_PARENT_ROM_REMOVED)) {
        ASSERT_TRUE(r.oldRom);
        EXPECT_EQ(r.flags == CHG_PARENT_ROM_REMOVED, !r.oldRom->merge.empty());
        --balance[{r.oldRom->crc, r.oldRom->name}];
      } else if (r.flags & (CHG_ROM_ADDED | CHG_PARENT_ROM_ADDED)) {
        ASSERT_TRUE(r.newRom);
        EXPECT_EQ(r.flags == CHG_PARENT_ROM_ADDED, !r.newRom->merge.empty());
        ++balance[{r.newRom->crc, r.newRom->name}];
      } else {
        ASSERT_TRUE(r.oldRom && r.newRom);
        EXPECT_EQ(r.oldRom->crc, r.newRom->crc);
        const bool renamed = r.flags & (CHG_ROM_RENAMED | CHG_PARENT_ROM_RENAMED);
        EXPECT_EQ(renamed, r.oldRom->name != r.newRom->name);
        if (renamed) {
          EXPECT_EQ((r.flags & CHG_PARENT_ROM_RENAMED) != 0, !r.oldRom->merge.empty());
        }
        uint32_t mergeBits = 0;
        if (!r.oldRom->merge.empty() && r.newRom->merge.empty()) mergeBits = CHG_MERGE_REMOVED;
        if (r.oldRom->merge.empty() && !r.newRom->merge.empty()) mergeBits = CHG_MERGE_ADDED;
        EXPECT_EQ(r.flags & (CHG_MERGE_ADDED | CHG_MERGE_REMOVED), mergeBits);
        --balance[{r.oldRom->crc, r.oldRom->name}];
        ++balance[{r.newRom->crc, r.newRom->name}];
      }
    }
    EXPECT_EQ(c.flags, expectedGameLevelFlags(c.oldGame, c.newGame) | romFlags);

    if (c.oldGame && c.newGame) {
      // old ROMs + recorded changes must give the new ROMs.
      for (const Rom& rom : romsOf(oldDat, *c.oldGame)) ++balance[{rom.crc, rom.name}];
      for (const Rom& rom : romsOf(newDat, *c.newGame)) --balance[{rom.crc, rom.name}];
      for (const auto& [key, count] : balance) {
        EXPECT_EQ(count, 0) << "ROM " << key.first << ":" << key.second
                            << " not accounted for by the RomChanges";
      }
    }
  }
  EXPECT_EQ(nextList, changes.roms.size()) << "RomChanges outside every list";
}

// What matchGames must leave besides the change tables: the count it
// returns, a mark on every new game, the old games' flags untouched.
inline void expectMatchResult(const Dat& oldDat, const Dat& newDat, const Changes& changes,
                              int64_t count) {
  EXPECT_EQ(count, static_cast<int64_t>(changes.games.size()));
  for (const Game& game : newDat.games)
    EXPECT_TRUE(game.flags & GAME_MATCHED) << "new game " << game.name << " not marked";
  for (const Game& game : oldDat.games) EXPECT_EQ(game.flags, 0u) << "old game " << game.name;
}

#endif  // ROMDELTA_TESTS_COMPARE_CHANGE_TABLE_H_
