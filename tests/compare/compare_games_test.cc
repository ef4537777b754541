// Tests of compareGames: the game-level flags, the ROM walk with its
// look-ahead, every allowed RomChange flag combination and what a call
// leaves in the GameChange and the RomChange table.
//
// Each case is one game in the old listing and one in the new, given as
// listinfo text and loaded by the real loader. The expected change table is
// written in the rendering of change_table.h and was worked out by hand
// from the walk's rules (look-ahead rules (a), (b), (c) as compare_games.cc
// names them): "g g 0400" is the GameChange, "  c:a c:b 0400" a
// RomChange with old ROM (CRC c, name a) and new ROM (CRC c, name b).
#include <gtest/gtest.h>

#include <string>

#include "compare/change_table.h"
#include "compare/compare.h"
#include "listing/listing.h"

namespace {

// One listing holding one game block with these statements.
std::string oneGame(const std::string& statements) { return "game (\n" + statements + ")\n"; }

// A row feeds the two listings of one RomWalkAndFlags round. The game blocks hold bare statements,
// which oneGame wraps before they are loaded, so a row must not bring its own "game (" line.
struct WalkCase {
  const char* label;
  const char* oldGame;  // statements of the old game block
  const char* newGame;  // statements of the new game block
  // Must match renderChanges byte for byte, trailing newline included. An empty string means that
  // compareGames returned 0 and no GameChange was recorded.
  const char* expected;
};

// Compares the one game of each listing into a fresh change table.
Changes compareOnlyGames(const Dat& oldDat, const Dat& newDat) {
  // The result holds pointers to games and ROMs of both listings, so oldDat and newDat must
  // outlive it and must not be reloaded while it is in use.
  Changes changes;
  const Game& o = oldDat.games.at(0);
  const Game& n = newDat.games.at(0);
  // Room for the longest possible list: a removal uses up one old ROM, an addition one new ROM and
  // a rename one of each, so there are never more entries than ROMs on both sides together. The
  // bound is reached when nothing pairs: one ROM c1:a against one ROM c2:a gives a removal and an
  // addition, two entries for 1 + 1 ROMs.
  changes.roms.reserve(o.romCount + n.romCount);
  GameChange change;
  // The caller chooses where the list starts; compareGames keeps this value. The table is still
  // empty, so the start is 0, which is also where expectChangeInvariants wants the first list.
  change.romChanges = 0;
  // A result of 0 means no difference, and the GameChange then has no meaningful content.
  // Recording it anyway would break the rule that every GameChange names a game and has non-zero
  // flags.
  if (compareGames(change, oldDat, &o, newDat, &n, changes.roms)) changes.games.push_back(change);
  return changes;
}

// ROMs are walked in order of CRC text, then name, whatever the statement order. Take "three ROMs
// of one CRC", old a b d against new b c d. At a/b the next old ROM is b, so a is removed, with b
// shown as the other side (0400). b/b is kept and gives no line. At d/c the next new ROM is d, so
// c is added (0200), and d/d is kept. The game line ORs the flags of its lines: 0400 | 0200 =
// 0600. Once one run is exhausted, the other side is "-".
const WalkCase kWalkCases[] = {
    // Nothing compared differs.
    {"descriptions and sizes are never compared",
     "name g\ndescription \"First\"\nrom ( name a size 4 crc c1 )\n"
     "rom ( name b merge b size 8 crc c2 )\n",
     "name g\ndescription \"Second\"\nrom ( name a size 16 crc c1 )\n"
     "rom ( name b merge b size 123456789 crc c2 )\n",
     ""},
    {"order of the ROM statements does not matter",
     "name g\nrom ( name a size 1 crc c1 )\nrom ( name b size 1 crc c2 )\n",
     "name g\nrom ( name b size 1 crc c2 )\nrom ( name a size 1 crc c1 )\n", ""},
    {"a merge name changing to another merge name sets nothing",
     "name g\nrom ( name a merge x size 1 crc c )\n",
     "name g\nrom ( name a merge y size 1 crc c )\n", ""},
    {"both runs empty, same game", "name g\n", "name g\n", ""},

    // Equal CRC texts, different names: the look-ahead.
    {"rename", "name g\nrom ( name a size 1 crc c )\n", "name g\nrom ( name b size 1 crc c )\n",
     "g g 0040\n  c:a c:b 0040\n"},
    {"look-ahead (a): next old ROM has the new name, old ROM removed",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "name g\nrom ( name b size 1 crc c )\n", "g g 0400\n  c:a c:b 0400\n"},
    {"look-ahead (a): next old name smaller than the new name, then a rename",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "name g\nrom ( name c size 1 crc c )\n", "g g 0440\n  c:a c:c 0400\n  c:b c:c 0040\n"},
    {"look-ahead (a) fails on a different next old CRC: rename, then removal",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc d )\n",
     "name g\nrom ( name b size 1 crc c )\n", "g g 0440\n  c:a c:b 0040\n  d:b - 0400\n"},
    {"look-ahead (c): next new ROM has the old name, new ROM added",
     "name g\nrom ( name b size 1 crc c )\n",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "g g 0200\n  c:b c:a 0200\n"},
    {"look-ahead (c): next new name smaller than the old name, then a rename",
     "name g\nrom ( name d size 1 crc c )\n",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "g g 0240\n  c:d c:a 0200\n  c:d c:b 0040\n"},
    {"look-ahead (b) twice: two renames",
     "name g\nrom ( name a size 1 crc c )\nrom ( name d size 1 crc c )\n",
     "name g\nrom ( name b size 1 crc c )\nrom ( name e size 1 crc c )\n",
     "g g 0040\n  c:a c:b 0040\n  c:d c:e 0040\n"},
    {"look-ahead (b): next new ROM has another CRC", "name g\nrom ( name a size 1 crc c )\n",
     "name g\nrom ( name b size 1 crc c )\nrom ( name a size 1 crc d )\n",
     "g g 0240\n  c:a c:b 0040\n  - d:a 0200\n"},
    {"look-ahead (b): old name smaller than the next new name",
     "name g\nrom ( name a size 1 crc c )\n",
     "name g\nrom ( name b size 1 crc c )\nrom ( name c size 1 crc c )\n",
     "g g 0240\n  c:a c:b 0040\n  - c:c 0200\n"},
    {"same ROM kept, another added after the old run is exhausted",
     "name g\nrom ( name a size 1 crc c )\n",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "g g 0200\n  - c:b 0200\n"},
    {"three ROMs of one CRC: removal, kept, addition, kept",
     "name g\nrom ( name a size 1 crc c )\nrom ( name b size 1 crc c )\n"
     "rom ( name d size 1 crc c )\n",
     "name g\nrom ( name b size 1 crc c )\nrom ( name c size 1 crc c )\n"
     "rom ( name d size 1 crc c )\n",
     "g g 0600\n  c:a c:b 0400\n  c:d c:c 0200\n"},

    // ROMs pair only by equal CRC text.
    {"name kept, CRC grows: removal then addition", "name g\nrom ( name a size 1 crc c1 )\n",
     "name g\nrom ( name a size 1 crc c2 )\n", "g g 0600\n  c1:a c2:a 0400\n  - c2:a 0200\n"},
    {"name kept, CRC shrinks: addition then removal", "name g\nrom ( name a size 1 crc c2 )\n",
     "name g\nrom ( name a size 1 crc c1 )\n", "g g 0600\n  c2:a c1:a 0200\n  c2:a - 0400\n"},
    {"a CRC text that is a prefix of another sorts first", "name g\nrom ( name a size 1 crc c1 )\n",
     "name g\nrom ( name a size 1 crc c )\n", "g g 0600\n  c1:a c:a 0200\n  c1:a - 0400\n"},
    {"CRC texts compare as unsigned bytes", "name g\nrom ( name a size 1 crc \xe9 )\n",
     "name g\nrom ( name a size 1 crc e )\n", "g g 0600\n  \xe9:a e:a 0200\n  \xe9:a - 0400\n"},
    {"an empty CRC text sorts first", "name g\nrom ( name a size 1 )\n",
     "name g\nrom ( name a size 1 crc c )\n", "g g 0600\n  :a c:a 0400\n  - c:a 0200\n"},
    {"removal, rename, kept, addition across CRC texts",
     "name g\nrom ( name a size 1 crc 1 )\nrom ( name b size 1 crc 2 )\n"
     "rom ( name c size 1 crc 3 )\n",
     "name g\nrom ( name x size 1 crc 2 )\nrom ( name c size 1 crc 3 )\n"
     "rom ( name d size 1 crc 4 )\n",
     "g g 0640\n  1:a 2:x 0400\n  2:b 2:x 0040\n  - 4:d 0200\n"},
    {"old game without ROMs, new game with two: additions in ROM order", "name g\n",
     "name g\nrom ( name b size 1 crc c2 )\nrom ( name a size 1 crc c1 )\n",
     "g g 0200\n  - c1:a 0200\n  - c2:b 0200\n"},
    {"old game with two ROMs, new game without: removals in ROM order",
     "name g\nrom ( name b size 1 crc c2 )\nrom ( name a size 1 crc c1 )\n", "name g\n",
     "g g 0400\n  c1:a - 0400\n  c2:b - 0400\n"},

    // Every allowed RomChange flag combination.
    {"CHG_ROM_RENAMED with CHG_MERGE_ADDED", "name g\nrom ( name a size 1 crc c )\n",
     "name g\nrom ( name b merge b size 1 crc c )\n", "g g 00c0\n  c:a c:b 00c0\n"},
    {"CHG_PARENT_ROM_RENAMED alone", "name g\nrom ( name a merge a size 1 crc c )\n",
     "name g\nrom ( name b merge b size 1 crc c )\n", "g g 1000\n  c:a c:b 1000\n"},
    {"CHG_PARENT_ROM_RENAMED with CHG_MERGE_REMOVED",
     "name g\nrom ( name a merge a size 1 crc c )\n", "name g\nrom ( name b size 1 crc c )\n",
     "g g 1100\n  c:a c:b 1100\n"},
    {"CHG_MERGE_ADDED alone", "name g\nrom ( name a size 1 crc c )\n",
     "name g\nrom ( name a merge a size 1 crc c )\n", "g g 0080\n  c:a c:a 0080\n"},
    {"CHG_MERGE_REMOVED alone", "name g\nrom ( name a merge p size 1 crc c )\n",
     "name g\nrom ( name a size 1 crc c )\n", "g g 0100\n  c:a c:a 0100\n"},
    {"CHG_ROM_ADDED alone", "name g\nrom ( name a size 1 crc c1 )\n",
     "name g\nrom ( name a size 1 crc c1 )\nrom ( name b size 1 crc c2 )\n",
     "g g 0200\n  - c2:b 0200\n"},
    {"CHG_PARENT_ROM_ADDED alone", "name g\nrom ( name a size 1 crc c1 )\n",
     "name g\nrom ( name a size 1 crc c1 )\nrom ( name b merge b size 1 crc c2 )\n",
     "g g 2000\n  - c2:b 2000\n"},
    {"CHG_ROM_REMOVED alone",
     "name g\nrom ( name a size 1 crc c1 )\nrom ( name b size 1 crc c2 )\n",
     "name g\nrom ( name a size 1 crc c1 )\n", "g g 0400\n  c2:b - 0400\n"},
    {"CHG_PARENT_ROM_REMOVED alone",
     "name g\nrom ( name a size 1 crc c1 )\nrom ( name b merge b size 1 crc c2 )\n",
     "name g\nrom ( name a size 1 crc c1 )\n", "g g 4000\n  c2:b - 4000\n"},
    {"look-ahead (a) removes a parent ROM",
     "name g\nrom ( name a merge a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "name g\nrom ( name b size 1 crc c )\n", "g g 4000\n  c:a c:b 4000\n"},
    {"look-ahead (c) adds a parent ROM", "name g\nrom ( name b size 1 crc c )\n",
     "name g\nrom ( name a merge a size 1 crc c )\nrom ( name b size 1 crc c )\n",
     "g g 2000\n  c:b c:a 2000\n"},
    {"the removed ROM decides the removal variant, the added ROM the addition's",
     "name g\nrom ( name a size 1 crc c1 )\n", "name g\nrom ( name a merge a size 1 crc c2 )\n",
     "g g 2400\n  c1:a c2:a 0400\n  - c2:a 2000\n"},
    {"a parent ROM replaced by an own ROM", "name g\nrom ( name a merge a size 1 crc c1 )\n",
     "name g\nrom ( name a size 1 crc c2 )\n", "g g 4200\n  c1:a c2:a 4000\n  - c2:a 0200\n"},

    // Game-level flags.
    {"renamed game that names no parent: renamed and parent changed",
     "name g\nrom ( name a size 1 crc c )\n", "name h\nrom ( name a size 1 crc c )\n",
     "g h 0006\n"},
    {"renamed clone keeping its parent: renamed only",
     "name g\ncloneof p\nromof p\nrom ( name a size 1 crc c )\n",
     "name h\ncloneof p\nromof p\nrom ( name a size 1 crc c )\n", "g h 0002\n"},
    {"clone moved to another parent", "name g\ncloneof p\nrom ( name a size 1 crc c )\n",
     "name g\ncloneof q\nrom ( name a size 1 crc c )\n", "g g 0004\n"},
    {"clone becomes a parent", "name g\ncloneof p\nrom ( name a size 1 crc c )\n",
     "name g\nrom ( name a size 1 crc c )\n", "g g 0004\n"},
    {"renamed game without ROMs", "name g\n", "name h\n", "g h 0006\n"},
    {"renamed game with a renamed ROM", "name g\nrom ( name a size 1 crc c )\n",
     "name h\nrom ( name b size 1 crc c )\n", "g h 0046\n  c:a c:b 0040\n"},
};

// Each row is checked twice: against its hand-written rendering, and against the general rules,
// which are worked out from the listings and so do not depend on the expected text being right.
TEST(CompareGames, RomWalkAndFlags) {
  for (const WalkCase& c : kWalkCases) {
    // All rows share the same assertions, so the label is what tells a failing row from the
    // others.
    SCOPED_TRACE(c.label);
    // Declared inside the loop so that each row starts from empty listings, and ahead of the
    // change table that points into them.
    Dat oldDat, newDat;
    parseListing(oldDat, oneGame(c.oldGame));
    parseListing(newDat, oneGame(c.newGame));
    // A statement the loader takes differently could leave no game, and compareOnlyGames would
    // then throw from at(0). ASSERT leaves the whole test here, so the rows after a failing one
    // are not run.
    ASSERT_EQ(oldDat.games.size(), 1u);
    ASSERT_EQ(newDat.games.size(), 1u);
    Changes changes = compareOnlyGames(oldDat, newDat);
    // EXPECT rather than ASSERT, so that the invariants are still checked when the text differs.
    EXPECT_EQ(renderChanges(changes), c.expected);
    // This also covers the rows that expect "": the rendering shows only RomChanges that belong to
    // a GameChange, while the final check here fails if any are left in the table without one. A
    // fatal failure inside the helper returns from the helper alone, and the loop goes on to the
    // next row.
    expectChangeInvariants(oldDat, newDat, changes);
  }
}

// Sentinel RomChanges standing before the list under test.
Changes tableWithThreeRomChanges(const Dat& dat) {
  Changes changes;
  // The sentinels point at a real ROM of the listing, so dat needs at least one ROM and must
  // outlive the table.
  const Rom* rom = &dat.roms.at(0);
  // The three entries differ in flags and in which side is null, so an overwritten or shifted
  // entry shows up in a field by field comparison.
  changes.roms = {
      {rom, rom, CHG_ROM_RENAMED}, {rom, nullptr, CHG_ROM_REMOVED}, {nullptr, rom, CHG_ROM_ADDED}};
  return changes;
}

TEST(CompareGames, ZeroResultLeavesTheGameChangeAsItWas) {
  Dat oldDat, newDat;
  // The listings differ only in description and ROM size, neither of which is compared, so the
  // result must be 0.
  parseListing(oldDat, oneGame("name g\ndescription \"Old\"\nrom ( name a size 1 crc c )\n"));
  parseListing(newDat, oneGame("name g\ndescription \"New\"\nrom ( name a size 2 crc c )\n"));
  Changes changes = tableWithThreeRomChanges(oldDat);
  // Room for one old and one new ROM beyond the sentinels, the most this pair could append.
  changes.roms.reserve(changes.roms.size() + 2);
  const Game* marker = &oldDat.games[0];
  GameChange change;
  change.oldGame = marker;
  // Deliberately unlike what a recorded change would hold: the call below is given a real new
  // game, so a write to this field would replace the null. The flags value further down serves the
  // same purpose.
  change.newGame = nullptr;
  change.romChanges = 3;
  change.flags = 0x1234;
  change.romChangeCount = 0;
  EXPECT_EQ(compareGames(change, oldDat, &oldDat.games[0], newDat, &newDat.games[0], changes.roms),
            0u);
  EXPECT_EQ(change.oldGame, marker);
  EXPECT_EQ(change.newGame, nullptr);
  EXPECT_EQ(change.romChanges, 3u);
  EXPECT_EQ(change.flags, 0x1234u);
  EXPECT_EQ(change.romChangeCount, 0);
  // Still just the three sentinels: a comparison that finds nothing must not leave entries behind,
  // or the next list would no longer start where its caller expects.
  EXPECT_EQ(changes.roms.size(), 3u);
}

// Puts a list behind existing entries, as happens for every pairing after the first that has
// RomChanges, and checks that start, count and contents agree.
TEST(CompareGames, RomChangesStandFromTheGivenStart) {
  Dat oldDat, newDat;
  parseListing(oldDat, oneGame("name g\nrom ( name a size 1 crc c1 )\n"));
  parseListing(newDat,
               oneGame("name g\nrom ( name b size 1 crc c1 )\nrom ( name z size 1 crc c2 )\n"));
  Changes changes = tableWithThreeRomChanges(oldDat);
  // A copy by value, taken before the call, since the reserve below may move the table's storage
  // and would invalidate references into it.
  const std::vector<RomChange> before = changes.roms;
  // One old ROM plus two new ones: at most three entries can be added to the three already there.
  changes.roms.reserve(changes.roms.size() + 3);
  GameChange change;
  // Equal to the current size of the table, so that the appended entries begin exactly at the
  // list's start.
  change.romChanges = 3;
  const uint32_t result =
      compareGames(change, oldDat, &oldDat.games[0], newDat, &newDat.games[0], changes.roms);
  // b replaces a under the same CRC c1, a rename (0040), and z under c2 has no old partner, an
  // addition (0200). The result is their OR, 0240; the game's name is unchanged and adds no bit.
  EXPECT_EQ(result, CHG_ROM_RENAMED | CHG_ROM_ADDED);
  EXPECT_EQ(change.flags, result);
  EXPECT_EQ(change.oldGame, &oldDat.games[0]);
  EXPECT_EQ(change.newGame, &newDat.games[0]);
  EXPECT_EQ(change.romChanges, 3u);
  ASSERT_EQ(change.romChangeCount, 2);
  // Fatal because entries 3 and 4 are indexed below: 3 sentinels + 2 changes = 5.
  ASSERT_EQ(changes.roms.size(), 5u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(changes.roms[i].oldRom, before[i].oldRom);
    EXPECT_EQ(changes.roms[i].newRom, before[i].newRom);
    EXPECT_EQ(changes.roms[i].flags, before[i].flags);
  }
  // Pointers are compared, not names: a RomChange must refer to the listing's own ROM and not to
  // an equal one elsewhere.
  EXPECT_EQ(changes.roms[3].oldRom, &oldDat.roms[0]);
  EXPECT_EQ(changes.roms[3].newRom, &newDat.roms[0]);
  EXPECT_EQ(changes.roms[3].flags, CHG_ROM_RENAMED);
  // The rename used up the only old ROM, so the addition has no ROM at the other run's position
  // and its old side is null.
  EXPECT_EQ(changes.roms[4].oldRom, nullptr);
  EXPECT_EQ(changes.roms[4].newRom, &newDat.roms[1]);
  EXPECT_EQ(changes.roms[4].flags, CHG_ROM_ADDED);
}

// A game alone is an addition or a removal, with no ROM walk, and the
// missing side is written as none over whatever the GameChange held.
TEST(CompareGames, GameAloneIsAddedOrRemovedWithoutRomChanges) {
  Dat dat, other;
  // One ROM without and one with a merge name: had the ROMs been walked, each would have left an
  // entry in the table, so an empty table shows that no walk took place.
  parseListing(
      dat, oneGame("name g\nrom ( name a size 1 crc c1 )\nrom ( name b merge b size 1 crc c2 )\n"));
  parseListing(other, oneGame("name h\n"));
  const Game* game = &dat.games[0];
  // A valid game from the other listing, put into the side that must end up null. Without it, a
  // field that was merely never written could pass for one that was cleared.
  const Game* stale = &other.games[0];
  std::vector<RomChange> roms;
  roms.reserve(2);

  GameChange removal;
  removal.newGame = stale;
  // The listing of the missing side is still passed; the null game pointer alone makes this a
  // removal.
  EXPECT_EQ(compareGames(removal, dat, game, other, nullptr, roms), CHG_GAME_REMOVED);
  EXPECT_EQ(removal.oldGame, game);
  EXPECT_EQ(removal.newGame, nullptr);
  EXPECT_EQ(removal.flags, CHG_GAME_REMOVED);
  EXPECT_EQ(removal.romChangeCount, 0);

  // The mirror case: the stale pointer now stands on the old side, and the same game arrives as
  // the new one.
  GameChange addition;
  addition.oldGame = stale;
  EXPECT_EQ(compareGames(addition, other, nullptr, dat, game, roms), CHG_GAME_ADDED);
  EXPECT_EQ(addition.oldGame, nullptr);
  EXPECT_EQ(addition.newGame, game);
  EXPECT_EQ(addition.flags, CHG_GAME_ADDED);
  EXPECT_EQ(addition.romChangeCount, 0);
  // Both calls were given this same table, so one check at the end covers the removal and the
  // addition.
  EXPECT_TRUE(roms.empty());
}

}  // namespace
