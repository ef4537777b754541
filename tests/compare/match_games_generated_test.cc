// matchGames over a larger generated pair of listings: a few hundred small
// games with a fixed seed, mutated from the old listing into the new one.
// No expected table is written for it; instead every structural invariant
// of the change tables and the rules of the pairing are checked on the
// result.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "compare/change_table.h"
#include "compare/compare.h"
#include "listing/listing.h"

namespace {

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
//  - an old game paired with a differently named game has ROMs (every
//    generated ROM has a CRC, so only a ROM-less set identifies nothing),
//    has that game's signature and got the first new game of it;
//  - an old game removed, or kept under its name with a changed ROM set,
//    is ROM-less or has a signature no new game has;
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
    Game* firstWithSignature =
        c.oldGame->romCount ? findGameBySignature(newDat, c.oldGame->signature) : nullptr;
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

TEST(MatchGamesGenerated, InvariantsAndPairingRules) {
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
  size_t bySignature = 0, sharedNewGames = 0;
  std::vector<int> pairings(newDat.games.size());
  for (const GameChange& c : changes.games) {
    if (c.oldGame && c.newGame && c.oldGame->name != c.newGame->name) ++bySignature;
    if (c.oldGame && c.newGame && ++pairings[c.newGame - newDat.games.data()] == 2)
      ++sharedNewGames;
  }
  EXPECT_GT(bySignature, 10u) << "pairings by signature";
  EXPECT_GT(sharedNewGames, 0u) << "new games in two GameChanges";
}

// Comparing the pairings on two threads must give exactly the tables of
// comparing them in turn: same GameChanges, same RomChange runs at the same
// positions. Each run gets freshly loaded listings, as matchGames marks the
// new games it pairs.
TEST(MatchGamesGenerated, SideBySideGivesTheTablesOfOneAfterTheOther) {
  std::vector<GenGame> oldGames, newGames;
  generateListings(oldGames, newGames);
  const std::string oldText = listingText(oldGames), newText = listingText(newGames);
  auto run = [&](size_t sideBySideFrom, std::string& rendering, std::vector<uint32_t>& positions) {
    Dat oldDat, newDat;
    parseListing(oldDat, oldText);
    parseListing(newDat, newText);
    Changes changes;
    const int64_t count = matchGames(oldDat, newDat, changes, sideBySideFrom);
    expectChangeInvariants(oldDat, newDat, changes);
    expectMatchResult(oldDat, newDat, changes, count);
    rendering = renderChanges(changes);
    positions.clear();
    for (const GameChange& c : changes.games) positions.push_back(c.romChanges);
  };
  std::string inTurn, sideBySide;
  std::vector<uint32_t> inTurnPositions, sideBySidePositions;
  run(SIZE_MAX, inTurn, inTurnPositions);
  ASSERT_GT(inTurnPositions.size(), 100u);
  for (size_t from : {size_t{0}, size_t{1}, size_t{2}, size_t{3}}) {
    SCOPED_TRACE("side by side from " + std::to_string(from) + " pairings");
    run(from, sideBySide, sideBySidePositions);
    EXPECT_EQ(sideBySide, inTurn);
    EXPECT_EQ(sideBySidePositions, inTurnPositions);
  }
}

}  // namespace
