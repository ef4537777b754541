// Tests of matchGames: every case of the game walk, the additions pass, the
// order of the GameChanges, the GAME_MATCHED marks, and the structural
// invariants of the change tables over the cases and over a larger
// generated pair of listings.
//
// Each case is an old and a new listing as listinfo text, loaded by the
// real loader; the expected change table (rendering of change_table.h) was
// worked out by hand from the walk's rules. A CRC text such as "s1" stands
// for a ROM set: games whose ROMs carry the same CRC texts share a
// signature.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "compare/change_table.h"
#include "compare/compare.h"
#include "listing/listing.h"

namespace {

struct MatchCase {
  const char* label;
  const char* oldListing;
  const char* newListing;
  const char* expected;
};

const MatchCase kMatchCases[] = {
    {"identical listings: every pairing is E1 and gives nothing",
     "game (\nname p\ndescription \"Parent\"\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname c\ncloneof p\nromof p\nrom ( name a merge a size 1 crc s1 )\n"
     "rom ( name b size 1 crc s2 )\n)\n"
     "game (\nname e\n)\n",
     "game (\nname p\ndescription \"Parent\"\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname c\ncloneof p\nromof p\nrom ( name a merge a size 1 crc s1 )\n"
     "rom ( name b size 1 crc s2 )\n)\n"
     "game (\nname e\n)\n",
     ""},
    {"descriptions, parent descriptions, sizes and statement order never count",
     "game (\nname p\ndescription \"Old parent\"\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname c\ndescription \"Old clone\"\ncloneof p\n"
     "rom ( name a merge a size 1 crc s1 )\nrom ( name b size 2 crc s2 )\n)\n",
     "game (\nname c\ndescription \"New clone\"\ncloneof p\n"
     "rom ( name b size 3 crc s2 )\nrom ( name a merge a size 4 crc s1 )\n)\n"
     "game (\nname p\ndescription \"New parent\"\nrom ( name a size 5 crc s1 )\n)\n",
     ""},
    {"O1: renamed game with unchanged ROMs, no addition",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n", "x y 0006\n"},
    {"O1: renamed clone keeping its parent, with a renamed ROM",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname x\ncloneof p\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname y\ncloneof p\nrom ( name b size 1 crc s1 )\n)\n",
     "x y 0042\n  s1:a s1:b 0040\n"},
    {"O2: renamed with other ROMs: removal, then addition",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname y\nrom ( name a size 1 crc s2 )\n)\n", "x - 0010\n- y 0008\n"},
    {"E3: ROMs changed under the same name, old set nowhere",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname x\nrom ( name a size 1 crc s2 )\n)\n",
     "x x 0600\n  s1:a s2:a 0400\n  - s2:a 0200\n"},
    {"E1 pairing that differs in parent and ROM name, beside an added parent",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname x\ncloneof p\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname q\nrom ( name y size 1 crc s9 )\n)\n"
     "game (\nname x\ncloneof q\nrom ( name b size 1 crc s1 )\n)\n",
     "x x 0044\n  s1:a s1:b 0040\n- q 0008\n"},
    {"E2: name reused, old X paired with new Y, new X added",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname x\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n",
     "x y 0006\n- x 0008\n"},
    {"E2 keeps the new position: the next old game of that name meets new X",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname x\nrom ( name d size 1 crc s4 )\n)\n",
     "game (\nname x\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n",
     "x y 0006\nx x 0600\n  s4:d s2:b 0200\n  s4:d - 0400\n"},
    {"E2 then E3 on the game found: one new game in two pairings",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname y\nrom ( name c size 1 crc s3 )\n)\n",
     "game (\nname x\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n",
     "x y 0006\ny y 0600\n  s3:c s1:a 0200\n  s3:c - 0400\n- x 0008\n"},
    {"two old games paired with one new game",
     "game (\nname u\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname v\nrom ( name b size 1 crc s1 )\n)\n",
     "game (\nname w\nrom ( name a size 1 crc s1 )\n)\n", "u w 0006\nv w 0046\n  s1:b s1:a 0040\n"},
    {"ROM-less games share signature 0",
     "game (\nname a\n)\ngame (\nname k\nrom ( name x size 1 crc s1 )\n)\n",
     "game (\nname b\n)\ngame (\nname k\nrom ( name x size 1 crc s1 )\n)\n", "a b 0006\n"},
    {"a removed game with the ROM set of a surviving game is paired as a rename",
     "game (\nname keep\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname lost\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname keep\nrom ( name a size 1 crc s1 )\n)\n", "lost keep 0006\n"},
    {"several new games with the signature: the first by name is found",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname n\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n",
     "x m 0006\n- n 0008\n"},
    {"an addition sorting before every old name comes after the walk",
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname q\nrom ( name d size 1 crc s4 )\n)\n",
     "game (\nname a\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n",
     "q - 0010\n- a 0008\n"},
    {"additions in name order, whether passed before or after the old table ran out",
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname z\nrom ( name c size 1 crc s3 )\n)\n"
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname a\nrom ( name b size 1 crc s2 )\n)\n",
     "- a 0008\n- z 0008\n"},
    {"every case in one walk, additions in name order at the end",
     "game (\nname a\nrom ( name a1 size 1 crc s1 )\n)\n"
     "game (\nname c\nrom ( name c1 size 1 crc s3 )\n)\n"
     "game (\nname d\nrom ( name d1 size 1 crc s4 )\n)\n"
     "game (\nname f\nrom ( name f1 size 1 crc s6 )\n)\n",
     "game (\nname f\nrom ( name f1 size 1 crc s7 )\n)\n"
     "game (\nname e\nrom ( name e1 size 1 crc s5 )\n)\n"
     "game (\nname d\nrom ( name d1 size 1 crc s4 )\n)\n"
     "game (\nname b\nrom ( name a1 size 1 crc s1 )\n)\n"
     "game (\nname 0up\nrom ( name u1 size 1 crc s8 )\n)\n",
     "a b 0006\nc - 0010\nf f 0600\n  s6:f1 s7:f1 0400\n  - s7:f1 0200\n- 0up 0008\n- e 0008\n"},
    {"empty old listing: every new game added, in name order", "",
     "game (\nname b\nrom ( name a size 1 crc s2 )\n)\n"
     "game (\nname a\nrom ( name a size 1 crc s1 )\n)\n",
     "- a 0008\n- b 0008\n"},
    {"empty new listing: every old game removed, in name order",
     "game (\nname b\nrom ( name a size 1 crc s2 )\n)\n"
     "game (\nname a\n)\n",
     "", "a - 0010\nb - 0010\n"},
    {"both listings empty", "", "", ""},
};

// What matchGames must leave besides the change tables: the count it
// returns, a mark on every new game, the old games' flags untouched.
void expectMatchResult(const Dat& oldDat, const Dat& newDat, const Changes& changes,
                       int64_t count) {
  EXPECT_EQ(count, static_cast<int64_t>(changes.games.size()));
  for (const Game& game : newDat.games)
    EXPECT_TRUE(game.flags & GAME_MATCHED) << "new game " << game.name << " not marked";
  for (const Game& game : oldDat.games) EXPECT_EQ(game.flags, 0u) << "old game " << game.name;
}

TEST(MatchGames, GameWalkCasesAndOrder) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.label);
    Dat oldDat, newDat;
    parseListing(oldDat, c.oldListing);
    parseListing(newDat, c.newListing);
    Changes changes;
    const int64_t count = matchGames(oldDat, newDat, changes);
    EXPECT_EQ(renderChanges(changes), c.expected);
    expectChangeInvariants(oldDat, newDat, changes);
    expectMatchResult(oldDat, newDat, changes, count);
  }
}

TEST(MatchGames, StartsFromEmptyTables) {
  Dat oldDat, newDat;
  parseListing(oldDat, "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n");
  parseListing(newDat, "game (\nname x\nrom ( name b size 1 crc s1 )\n)\n");
  Changes changes;
  changes.games.resize(2);
  changes.roms.resize(5);
  EXPECT_EQ(matchGames(oldDat, newDat, changes), 1);
  EXPECT_EQ(renderChanges(changes), "x x 0040\n  s1:a s1:b 0040\n");
  expectChangeInvariants(oldDat, newDat, changes);
}

// A small deterministic generator (the standard fixes mt19937's sequence;
// the distributions are avoided because their results are not fixed).
struct Generator {
  std::mt19937 engine{20240611u};
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(engine() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }
};

struct GenRom {
  std::string name, merge, crc;
};

struct GenGame {
  std::string name, parent;
  std::vector<GenRom> roms;
};

std::string listingText(const std::vector<GenGame>& games) {
  std::string text;
  for (const GenGame& g : games) {
    text += "game (\n\tname " + g.name + "\n\tdescription \"" + g.name + " game\"\n";
    if (!g.parent.empty()) text += "\tcloneof " + g.parent + "\n\tromof " + g.parent + "\n";
    for (const GenRom& r : g.roms) {
      text += "\trom ( name " + r.name;
      if (!r.merge.empty()) text += " merge " + r.merge;
      text += " size 1024 crc " + r.crc + " )\n";
    }
    text += ")\n\n";
  }
  return text;
}

GenRom randomRom(Generator& gen) {
  static const char* const kNames[] = {"a", "b", "c", "d", "e"};
  static const char* const kCrcs[] = {"0a", "0b", "1c", "1d", "2e", "2f", "30", "41"};
  GenRom rom{kNames[gen.below(5)], "", kCrcs[gen.below(8)]};
  if (gen.chance(25)) rom.merge = rom.name;
  return rom;
}

// Old listing: a few hundred small games over few CRC texts and ROM names,
// so that equal CRC runs, shared signatures and ROM-less games are common.
// New listing: the same games, each perhaps removed, renamed, re-parented or
// given other ROMs, plus new games.
void generateListings(std::vector<GenGame>& oldGames, std::vector<GenGame>& newGames) {
  Generator gen;
  char name[16];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(name, sizeof name, "g%03d", i);
    GenGame g{name, "", {}};
    if (i > 0 && gen.chance(30)) g.parent = oldGames[gen.below(static_cast<uint32_t>(i))].name;
    const uint32_t romCount = gen.below(5);
    for (uint32_t r = 0; r < romCount; ++r) g.roms.push_back(randomRom(gen));
    oldGames.push_back(g);
  }
  int renamed = 0;
  for (const GenGame& old : oldGames) {
    if (gen.chance(8)) continue;  // removed
    GenGame g = old;
    if (gen.chance(10)) {
      std::snprintf(name, sizeof name, "r%03d", renamed++);
      g.name = name;
    }
    if (gen.chance(5)) g.parent = g.parent.empty() ? oldGames[gen.below(300)].name : "";
    if (gen.chance(35)) {
      for (GenRom& rom : g.roms) {
        switch (gen.below(6)) {
          case 0:
            rom.name = randomRom(gen).name;
            break;
          case 1:
            rom.crc = randomRom(gen).crc;
            break;
          case 2:
            rom.merge = rom.merge.empty() ? rom.name : "";
            break;
          case 3:
            rom.merge = rom.merge.empty() ? "" : "other";
            break;
          default:
            break;
        }
      }
      if (gen.chance(30)) g.roms.push_back(randomRom(gen));
      if (!g.roms.empty() && gen.chance(30))
        g.roms.erase(g.roms.begin() + gen.below(static_cast<uint32_t>(g.roms.size())));
    }
    newGames.push_back(g);
  }
  for (int i = 0; i < 30; ++i) {
    std::snprintf(name, sizeof name, "n%03d", i);
    GenGame g{name, "", {}};
    const uint32_t romCount = gen.below(4);
    for (uint32_t r = 0; r < romCount; ++r) g.roms.push_back(randomRom(gen));
    newGames.push_back(g);
  }
  // File order is not name order.
  for (size_t i = newGames.size(); i > 1; --i)
    std::swap(newGames[i - 1], newGames[gen.below(static_cast<uint32_t>(i))]);
}

// Checks of the pairing itself over listings whose names are unique:
//  - the walk's GameChanges come first, in old-table order, each old game
//    at most once; the additions follow in new-table order;
//  - an old game paired with a differently named game has that game's
//    signature and got the first new game of it;
//  - an old game removed, or kept under its name with a changed ROM set,
//    has a signature no new game has;
//  - an old game in no GameChange has a same-named new game with its
//    signature (E1 with nothing differing);
//  - an added game was in no other pairing.
void expectPairingRules(const Dat& oldDat, Dat& newDat, const Changes& changes) {
  size_t i = 0;
  std::vector<bool> oldPaired(oldDat.games.size()), newPaired(newDat.games.size());
  const Game* previousOld = nullptr;
  for (; i < changes.games.size() && changes.games[i].oldGame; ++i) {
    const GameChange& c = changes.games[i];
    SCOPED_TRACE("walk GameChange of " + renderGame(c.oldGame));
    EXPECT_TRUE(!previousOld || c.oldGame > previousOld);
    previousOld = c.oldGame;
    oldPaired[static_cast<size_t>(c.oldGame - oldDat.games.data())] = true;
    if (c.newGame) newPaired[static_cast<size_t>(c.newGame - newDat.games.data())] = true;
    Game* firstWithSignature = findGameBySignature(newDat, c.oldGame->signature);
    if (!c.newGame) {
      EXPECT_EQ(firstWithSignature, nullptr);
    } else if (c.newGame->name != c.oldGame->name) {
      EXPECT_EQ(c.newGame, firstWithSignature);
    } else if (c.newGame->signature != c.oldGame->signature) {
      EXPECT_EQ(firstWithSignature, nullptr);
    }
  }
  const Game* previousNew = nullptr;
  for (; i < changes.games.size(); ++i) {
    const GameChange& c = changes.games[i];
    SCOPED_TRACE("addition GameChange " + std::to_string(i));
    ASSERT_EQ(c.oldGame, nullptr);
    ASSERT_NE(c.newGame, nullptr);
    EXPECT_EQ(c.flags, CHG_GAME_ADDED);
    EXPECT_TRUE(!previousNew || c.newGame > previousNew);
    previousNew = c.newGame;
    EXPECT_FALSE(newPaired[static_cast<size_t>(c.newGame - newDat.games.data())]);
  }
  for (size_t j = 0; j < oldDat.games.size(); ++j) {
    if (oldPaired[j]) continue;
    const Game& old = oldDat.games[j];
    const Game* sameName = findGameByName(newDat, old.name);
    ASSERT_NE(sameName, nullptr) << "old game " << old.name << " in no GameChange";
    EXPECT_EQ(sameName->signature, old.signature) << old.name;
  }
}

TEST(MatchGames, InvariantsOverGeneratedListings) {
  std::vector<GenGame> oldGames, newGames;
  generateListings(oldGames, newGames);
  Dat oldDat, newDat;
  parseListing(oldDat, listingText(oldGames));
  parseListing(newDat, listingText(newGames));
  ASSERT_EQ(oldDat.games.size(), oldGames.size());
  ASSERT_EQ(newDat.games.size(), newGames.size());
  Changes changes;
  const int64_t count = matchGames(oldDat, newDat, changes);
  expectChangeInvariants(oldDat, newDat, changes);
  expectMatchResult(oldDat, newDat, changes, count);
  expectPairingRules(oldDat, newDat, changes);

  // The generated data must exercise what the invariants are about.
  uint32_t seen = 0;
  for (const GameChange& c : changes.games) seen |= c.flags;
  EXPECT_EQ(seen, kGameLevelFlags | kRomLevelFlags) << "flags seen " << hexFlags(seen);
  EXPECT_GT(changes.roms.size(), 100u);
}

}  // namespace
