// Set-type sections: gathering of the rebuild list (own-set pass before the
// parent-set pass, one line per ZIP name with the description of its first
// entry), its byte-wise sort and 56-byte description cut of ASCII text, the
// game lists in table order, and sections that select nothing. GameChanges
// are built directly where the case needs flags or descriptions that a
// listing pair would not give so plainly; the rest goes through loader and
// matcher.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report/report.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;
using report_test::gameBlock;
using report_test::headerLine;
using report_test::loadPair;

// "Rebuild" has 7 characters: a = 36, b = 36. "List" has 4: a = 37, b = 38.
const std::string kRebuildHeader = headerLine(35, "Rebuild", 35);
const std::string kListHeader = headerLine(36, "List", 37);

std::string rebuild(uint32_t ownMask, uint32_t parentMask, const Changes& changes) {
  return captureLog([&](FILE* log) { writeRebuildList(log, ownMask, parentMask, "Rebuild", changes); });
}

std::string gameList(uint32_t mask, const Changes& changes) {
  return captureLog([&](FILE* log) { writeGameList(log, mask, "List", changes); });
}

constexpr uint32_t kOwn = 0x1;     // test masks: bit 0x1 selects for the own-set pass,
constexpr uint32_t kParent = 0x2;  // bit 0x2 for the parent-set pass

struct Entry {
  const Game* oldGame;
  uint32_t flags;
};

struct RebuildCase {
  const char* what;
  std::vector<Entry> entries;  // the GameChanges, in table order
  std::string body;            // after the header, without the closing blank line
};

Changes changesOf(const std::vector<Entry>& entries) {
  Changes changes;
  for (const Entry& e : entries) changes.games.push_back({e.oldGame, nullptr, 0, e.flags, 0});
  return changes;
}

TEST(RebuildList, Gathering) {
  const Game b{"b", "B own", "b", "B own"};
  const Game clonedOfB{"bc", "Clone of B", "b", "B as parent"};
  const Game c1{"pc1", "P 1", "p", "P"}, c2{"pc2", "P 2", "p", "P"}, c3{"pc3", "P 3", "p", "P"};
  const Game d1{"d", "D first", "d", "D first"}, d2{"d", "D second", "d", "D second"};
  const Game orphan{"orph", "Orphan", "gone", ""};
  const Game solo{"solo", "Solo", "solo", "Solo"};
  const std::string d56(56, 'x');
  const std::string d57 = d56 + "y";
  const Game cut56{"c56", d56, "c56", d56}, cut57{"c57", d57, "c57", d57};
  const std::string longZip(200, 'z');
  const Game longName{longZip, "Long", longZip, "Long"};
  const RebuildCase cases[] = {
      {"own-set pass first: its description stays though the parent-set pass comes earlier "
       "in the table",
       {{&clonedOfB, kParent}, {&b, kOwn}},
       "B own [rebuild b.zip]\n"},
      {"a name both passes select, in the other table order",
       {{&b, kOwn}, {&clonedOfB, kParent}},
       "B own [rebuild b.zip]\n"},
      {"a clone selected by both passes: its own ZIP and its parent's",
       {{&clonedOfB, kOwn | kParent}},
       "B as parent [rebuild b.zip]\nClone of B [rebuild bc.zip]\n"},
      {"clones of one parent give one line",
       {{&c1, kParent}, {&c2, kParent}, {&c3, kParent}},
       "P [rebuild p.zip]\n"},
      {"the first entry for a name keeps its description",
       {{&d1, kOwn}, {&d2, kOwn}},
       "D first [rebuild d.zip]\n"},
      {"a game that is its own parent names its own ZIP in the parent-set pass",
       {{&solo, kParent}},
       "Solo [rebuild solo.zip]\n"},
      {"parent missing from the old listing: empty description",
       {{&orphan, kParent}},
       " [rebuild gone.zip]\n"},
      {"56 characters whole, 57 cut to 56",
       {{&cut57, kOwn}, {&cut56, kOwn}},
       d56 + " [rebuild c56.zip]\n" + d56 + " [rebuild c57.zip]\n"},
      {"a long ZIP name is whole", {{&longName, kOwn}}, "Long [rebuild " + longZip + ".zip]\n"},
  };
  for (const RebuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rebuild(kOwn, kParent, changesOf(c.entries)), kRebuildHeader + c.body + "\n");
  }
}

TEST(RebuildList, FirstEntryStaysAmongManyNames) {
  // 40 games selected for their own ZIPs, then 40 clones naming the same
  // ZIPs as parents with other descriptions, in reverse order: every line
  // keeps the own-set description, however the list is sorted.
  std::vector<std::string> names, parentDescriptions;
  for (int i = 0; i < 40; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "g%d", 100 + i);
    names.push_back(name);
    parentDescriptions.push_back(std::string("parent of ").append(names.back()));
  }
  std::vector<Game> games;
  for (int i = 0; i < 40; ++i) games.push_back({names[i], "own", names[i], "own"});
  for (int i = 39; i >= 0; --i) games.push_back({"c", "clone", names[i], parentDescriptions[i]});
  std::vector<Entry> entries;
  for (int i = 0; i < 80; ++i) entries.push_back({&games[i], i < 40 ? kOwn : kParent});
  std::string body;
  for (int i = 0; i < 40; ++i) body.append("own [rebuild ").append(names[i]).append(".zip]\n");
  EXPECT_EQ(rebuild(kOwn, kParent, changesOf(entries)), kRebuildHeader + body + "\n");
}

TEST(RebuildList, SortsByZipNameBytewise) {
  // Digits, capitals, underscore, small letters, then bytes above 0x7f
  // (compared unsigned); a name that is a prefix of another comes first.
  const char* names[] = {"zeta", "\xc3\xa9t\xc3\xa9", "abc", "1943", "_x", "Alpha", "ab", "alpha"};
  std::vector<Game> games;
  for (const char* n : names) games.push_back({n, "D", n, "D"});
  std::vector<Entry> entries;
  for (const Game& g : games) entries.push_back({&g, kOwn});
  EXPECT_EQ(rebuild(kOwn, 0, changesOf(entries)),
            kRebuildHeader +
                "D [rebuild 1943.zip]\n"
                "D [rebuild Alpha.zip]\n"
                "D [rebuild _x.zip]\n"
                "D [rebuild ab.zip]\n"
                "D [rebuild abc.zip]\n"
                "D [rebuild alpha.zip]\n"
                "D [rebuild zeta.zip]\n"
                "D [rebuild \xc3\xa9t\xc3\xa9.zip]\n"
                "\n");
}

TEST(RebuildList, SelectingNothingWritesNothing) {
  const Game g{"g", "G", "g", "G"};
  const Changes changes = changesOf({{&g, kOwn | kParent}});
  EXPECT_EQ(rebuild(0, 0, changes), "");
  EXPECT_EQ(rebuild(0x4, 0x8, changes), "");
  EXPECT_EQ(rebuild(kOwn, kParent, Changes{}), "");
  // An added game has no old game, so no ZIP to name.
  Changes added;
  added.games.push_back({nullptr, &g, 0, CHG_GAME_ADDED, 0});
  EXPECT_EQ(rebuild(CHG_GAME_ADDED, CHG_GAME_ADDED, added), "");
}

TEST(RebuildList, ParentMissingFromTheOldListing) {
  // Loaded for real: the clone's parent description stays empty.
  auto p = loadPair(gameBlock("orph", "Orphan", "gone", {"name a.bin size 1 crc 11111111"}),
                    gameBlock("orph", "Orphan", "gone", {"name b.bin size 1 crc 11111111"}));
  ASSERT_EQ(p->changes.games.size(), 1u);
  ASSERT_EQ(p->changes.games[0].flags, CHG_ROM_RENAMED);
  EXPECT_EQ(rebuild(0, 0x0454, p->changes), kRebuildHeader + " [rebuild gone.zip]\n\n");
  EXPECT_EQ(rebuild(0x5452, 0, p->changes), kRebuildHeader + "Orphan [rebuild orph.zip]\n\n");
}

TEST(RebuildList, RenamedGameNamesItsOldZipWhileTheGameListShowsTheNewGame) {
  const Game oldGame{"oldname", "Old Title", "oldname", "Old Title"};
  const Game newGame{"newname", "New Title", "newname", "New Title"};
  Changes changes;
  changes.games.push_back(
      {&oldGame, &newGame, 0, CHG_GAME_RENAMED | CHG_PARENT_CHANGED | CHG_ROM_ADDED, 0});
  EXPECT_EQ(rebuild(0x04D2, 0x0100, changes), kRebuildHeader + "Old Title [rebuild oldname.zip]\n\n");
  EXPECT_EQ(gameList(0x0200, changes), kListHeader + "New Title [name: newname]\n\n");
}

TEST(GameList, NewGamesInTableOrder) {
  const std::string d42 = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
  const Game zulu{"zulu", "Zulu", "zulu", "Zulu"};
  const Game clone{"alphaj", "Alpha (Japan)", "alpha", "Alpha"};
  const Game wide{"w", d42, "w", d42};
  const Game removed{"gone", "Gone", "gone", "Gone"};
  Changes changes;
  changes.games.push_back({nullptr, &zulu, 0, CHG_GAME_ADDED, 0});
  changes.games.push_back({&removed, nullptr, 0, CHG_GAME_REMOVED, 0});
  changes.games.push_back({&clone, &clone, 0, CHG_ROM_ADDED, 0});
  changes.games.push_back({nullptr, &wide, 0, CHG_GAME_ADDED | CHG_ROM_ADDED, 0});
  // Not sorted; no marker; description cut to 41; one blank line at the end.
  EXPECT_EQ(gameList(CHG_GAME_ADDED | CHG_ROM_ADDED, changes),
            kListHeader +
                "Zulu [name: zulu]\n"
                "Alpha (Japan) [name: alphaj - parent: alpha]\n" +
                d42.substr(0, 41) + " [name: w]\n\n");
  EXPECT_EQ(gameList(CHG_GAME_ADDED, changes),
            kListHeader + "Zulu [name: zulu]\n" + d42.substr(0, 41) + " [name: w]\n\n");
  EXPECT_EQ(gameList(CHG_PARENT_CHANGED, changes), "");
  EXPECT_EQ(gameList(0, changes), "");
  // A removed game has no new game to show.
  EXPECT_EQ(gameList(CHG_GAME_REMOVED, changes), "");
}

TEST(ReportPlan, ParentRomAdditionAloneIsInNoSection) {
  auto p = loadPair(gameBlock("g", "G", "", {"name a.bin size 1 crc 11111111"}),
                    gameBlock("g", "G", "",
                              {"name a.bin size 1 crc 11111111",
                               "name b.bin merge b.bin size 1 crc 22222222"}));
  ASSERT_EQ(p->changes.games.size(), 1u);
  ASSERT_EQ(p->changes.games[0].flags, CHG_PARENT_ROM_ADDED);
  std::string all = captureLog([&](FILE* log) {
    for (bool verbose : {false, true}) {
      writeChangeSection(log, 0x0010, "Game removals", {}, p->changes, verbose);
      writeChangeSection(log, 0x55C6, "Games affected by set reorganisation", {}, p->changes, verbose);
      writeChangeSection(log, 0x0200, "Games requiring additional ROMs", p->oldDat.romIndex, p->changes,
                         verbose);
      writeChangeSection(log, 0x0008, "Game additions", {}, p->changes, verbose);
    }
    writeRebuildList(log, 0x0000, 0x0454, "Merged", p->changes);
    writeRebuildList(log, 0x04D2, 0x0100, "Split", p->changes);
    writeRebuildList(log, 0x5452, 0x0000, "Non-merged", p->changes);
    writeGameList(log, 0x0200, "New ROMs", p->changes);
    writeGameList(log, 0x0008, "Additions", p->changes);
  });
  EXPECT_EQ(all, "");
}

}  // namespace
