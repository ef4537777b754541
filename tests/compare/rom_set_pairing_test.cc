// A renamed game is found by its ROM set, not by its signature alone.
//
// Empty CRC texts add nothing to the signature, and CRC texts follow one
// another in its stream without separator, so games with different ROM sets
// can share a signature. Such a game must not be taken for a renamed one:
// that would report a rename that did not happen, and one new game of many
// ROMs taken for many old games would make the change tables grow with the
// product of the two. A ROM set with no CRC at all (no ROMs, or only
// undumped ones) identifies nothing and finds no game.
#include <gtest/gtest.h>

#include <string>

#include "compare/compare.h"
#include "listing/listing.h"

namespace {

struct Matched {
  Dat oldDat, newDat;
  Changes changes;
  Matched(const std::string& oldText, const std::string& newText) {
    parseListing(oldDat, oldText);
    parseListing(newDat, newText);
    matchGames(oldDat, newDat, changes);
  }
};

std::string game(const std::string& name, const std::string& roms) {
  return "game (\n\tname " + name + "\n" + roms + ")\n";
}

std::string rom(const std::string& name, const std::string& crc) {
  return "\trom ( name " + name + " size 1" + (crc.empty() ? "" : " crc " + crc) + " )\n";
}

}  // namespace

TEST(RomSetPairing, GameWithoutRomsIsNotTakenForGameOfRomsWithoutCrc) {
  // a (two ROMs without CRC) and b (no ROMs) both have signature 0; a
  // comes first in the signature index. Neither set identifies a game, so
  // gone is removed and both new games are added.
  Matched run(game("gone", ""), game("a", rom("a1", "") + rom("a2", "")) + game("b", ""));
  ASSERT_EQ(run.newDat.games[0].signature, 0u);
  ASSERT_EQ(run.newDat.games[1].signature, 0u);
  ASSERT_EQ(run.changes.games.size(), 3u);
  EXPECT_EQ(run.changes.games[0].oldGame->name, "gone");
  EXPECT_EQ(run.changes.games[0].newGame, nullptr);
  EXPECT_EQ(run.changes.games[0].flags, CHG_GAME_REMOVED);
  EXPECT_EQ(run.changes.games[1].oldGame, nullptr);
  EXPECT_EQ(run.changes.games[1].newGame->name, "a");
  EXPECT_EQ(run.changes.games[1].flags, CHG_GAME_ADDED);
  EXPECT_EQ(run.changes.games[2].oldGame, nullptr);
  EXPECT_EQ(run.changes.games[2].newGame->name, "b");
  EXPECT_EQ(run.changes.games[2].flags, CHG_GAME_ADDED);
  EXPECT_TRUE(run.changes.roms.empty());
}

TEST(RomSetPairing, SignaturesEqualByConcatenationDoNotPair) {
  // "ab" then "c" and "a" then "bc" both stream "abc".
  Matched run(game("x", rom("r1", "ab") + rom("r2", "c")), game("y", rom("r1", "a") + rom("r2", "bc")));
  ASSERT_EQ(run.oldDat.games[0].signature, run.newDat.games[0].signature);
  ASSERT_EQ(run.changes.games.size(), 2u);
  EXPECT_EQ(run.changes.games[0].flags, CHG_GAME_REMOVED);
  EXPECT_EQ(run.changes.games[0].oldGame->name, "x");
  EXPECT_EQ(run.changes.games[1].flags, CHG_GAME_ADDED);
  EXPECT_EQ(run.changes.games[1].newGame->name, "y");
}

TEST(RomSetPairing, RenameFindsTheFirstGameWithTheSameRomSet) {
  // a holds the old ROM plus one without CRC: same signature, other set.
  Matched run(game("old", rom("r", "12345678")),
          game("a", rom("r", "12345678") + rom("n", "")) + game("b1", rom("s", "12345678")) +
              game("b2", rom("t", "12345678")));
  ASSERT_EQ(run.changes.games.size(), 3u);
  ASSERT_NE(run.changes.games[0].newGame, nullptr);
  EXPECT_EQ(run.changes.games[0].newGame->name, "b1");
  EXPECT_EQ(run.changes.games[0].flags, CHG_GAME_RENAMED | CHG_PARENT_CHANGED | CHG_ROM_RENAMED);
  EXPECT_EQ(run.changes.games[1].newGame->name, "a");
  EXPECT_EQ(run.changes.games[2].newGame->name, "b2");
}

TEST(RomSetPairing, SameNameWithCollidingSignatureStillPairsByName) {
  // Equal names and equal signatures pair directly, and the comparison
  // shows the ROMs that differ.
  Matched run(game("g", ""), game("g", rom("n", "")));
  ASSERT_EQ(run.changes.games.size(), 1u);
  EXPECT_EQ(run.changes.games[0].newGame->name, "g");
  EXPECT_EQ(run.changes.games[0].flags, CHG_ROM_ADDED);
}

TEST(RomSetPairing, ManyGamesWithoutRomsAgainstOneGameOfManyRomsStayLinear) {
  std::string oldText, newRoms;
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(10000 + i);
    oldText += game(std::string("g").append(number), "");
    newRoms += rom(std::string("r").append(number), "");
  }
  Matched run(oldText, game("n", newRoms));
  ASSERT_EQ(run.changes.games.size(), 3001u);
  for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(run.changes.games[i].flags, CHG_GAME_REMOVED);
  EXPECT_EQ(run.changes.games[3000].flags, CHG_GAME_ADDED);
  EXPECT_TRUE(run.changes.roms.empty());
}
