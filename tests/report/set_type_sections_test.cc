// Set-type sections as the log writes the records: the rebuild lines in the
// records' order with the 56-byte description cut of ASCII text, the game
// lists' game lines, and empty records writing nothing; and a listing pair
// through loader, matcher and records where a ROM gained under a merge name
// changes the non-merged ZIP alone. What the records hold is tested in
// set_type_result_test.cc.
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

std::string rebuild(const std::vector<RebuildEntry>& entries) {
  return captureLog([&](FILE* log) { writeRebuildList(log, "Rebuild", entries); });
}

std::string gameList(const std::vector<GameListEntry>& entries, const Changes& changes) {
  return captureLog([&](FILE* log) { writeGameList(log, "List", entries, changes); });
}

TEST(RebuildList, LinesInTheRecordsOrder) {
  // The writer shows the records as they stand (the builder sorts them):
  // "description [rebuild name.zip]", the description cut to 56 bytes.
  const std::string d56(56, 'x');
  const std::string d57 = d56 + "y";
  const std::vector<RebuildEntry> entries{
      {"b", "B own", "b"}, {"a", "A", "old"}, {"c56", d56, "c56"}, {"c57", d57, "c57"}, {"orph", "", "orph"}};
  EXPECT_EQ(rebuild(entries), kRebuildHeader +
                                  "B own [rebuild b.zip]\n"
                                  "A [rebuild a.zip]\n" +
                                  d56 + " [rebuild c56.zip]\n" + d56 + " [rebuild c57.zip]\n" +
                                  " [rebuild orph.zip]\n"
                                  "\n");
}

TEST(RebuildList, NoEntriesWriteNothing) { EXPECT_EQ(rebuild({}), ""); }

TEST(GameList, NewGamesOfTheEntriesInTheirOrder) {
  const std::string d42 = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
  const Game zulu{"zulu", "Zulu", "zulu", "Zulu"};
  const Game clone{"alphaj", "Alpha (Japan)", "alpha", "Alpha"};
  const Game wide{"w", d42, "w", d42};
  Changes changes;
  changes.games.push_back({nullptr, &zulu, 0, CHG_GAME_ADDED, 0});
  changes.games.push_back({&clone, &clone, 0, CHG_ROM_ADDED, 0});
  changes.games.push_back({nullptr, &wide, 0, CHG_GAME_ADDED, 0});
  // Not sorted; no marker; description cut to 41; one blank line at the end.
  EXPECT_EQ(gameList({{0, "zulu", ""}, {1, "alpha", "alpha"}, {2, "w", ""}}, changes),
            kListHeader +
                "Zulu [name: zulu]\n"
                "Alpha (Japan) [name: alphaj - parent: alpha]\n" +
                d42.substr(0, 41) + " [name: w]\n\n");
  EXPECT_EQ(gameList({{2, "w", ""}, {0, "zulu", ""}}, changes),
            kListHeader + d42.substr(0, 41) + " [name: w]\nZulu [name: zulu]\n\n");
  EXPECT_EQ(gameList({}, changes), "");
}

// A ROM gained under a merge name is in no summary section, and in no ZIP
// of -s or -m (it lives in the set it merges into); the game's non-merged
// ZIP gains it, so -n names that ZIP.
TEST(ReportPlan, ParentRomAdditionChangesTheNonMergedZipAlone) {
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
    for (SetType setType : {SET_MERGED, SET_SPLIT}) {
      SetTypeResult sets;
      buildSetTypeResult(setType, p->oldDat, p->newDat, p->changes, sets);
      writeRebuildList(log, "Rebuild", sets.rebuild);
      writeGameList(log, "New ROMs", sets.newRoms, p->changes);
      writeGameList(log, "Additions", sets.additions, p->changes);
    }
  });
  EXPECT_EQ(all, "");
  SetTypeResult sets;
  buildSetTypeResult(SET_NONMERGED, p->oldDat, p->newDat, p->changes, sets);
  EXPECT_EQ(rebuild(sets.rebuild), kRebuildHeader + "G [rebuild g.zip]\n\n");
  EXPECT_TRUE(sets.newRoms.empty());
  EXPECT_TRUE(sets.additions.empty());
}

}  // namespace
