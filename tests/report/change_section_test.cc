// Summary sections: which game lines a GameChange gets, the ROM lines of
// verbose mode and the Changes line otherwise (its words in their fixed
// order, gated by the section's mask), the marks on added ROMs, the blank
// lines of each kind of section, and sections that select nothing.
// Inputs come from small listings run through the real loader and matcher,
// or, for the change words, from GameChanges built directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;
using report_test::gameBlock;
using report_test::headerLine;
using report_test::LoadedPair;
using report_test::loadPair;

// Headers of the four summary sections; dash counts worked out by hand from
// the title lengths 13, 36, 31 and 14.
const std::string kRemovalsHeader = headerLine(32, "Game removals", 32);
const std::string kReorgHeader = headerLine(20, "Games affected by set reorganisation", 21);
const std::string kAdditionalHeader = headerLine(23, "Games requiring additional ROMs", 23);
const std::string kAdditionsHeader = headerLine(31, "Game additions", 32);

std::string section(const LoadedPair& p, uint32_t mask, std::string_view title, bool withIndex,
                    bool verbose) {
  std::span<const RomIndexEntry> index;
  if (withIndex) index = p.oldDat.romIndex;
  return captureLog([&](FILE* log) { writeChangeSection(log, mask, title, index, p.changes, verbose); });
}

// The four summary sections with their masks, titles and ROM index.
std::string summary(const LoadedPair& p, bool verbose) {
  return section(p, 0x0010, "Game removals", false, verbose) +
         section(p, 0x55C6, "Games affected by set reorganisation", false, verbose) +
         section(p, 0x0200, "Games requiring additional ROMs", true, verbose) +
         section(p, 0x0008, "Game additions", false, verbose);
}

// Two removed games, one game that lost a ROM (and changed its description),
// one that gained a ROM, two added games.
std::unique_ptr<LoadedPair> twoOfEachKind() {
  return loadPair(gameBlock("alpha", "Alpha", "", {"name a1.bin size 1 crc 11111111"}) +
                      gameBlock("beta", "Beta", "", {"name b1.bin size 1 crc 22222222"}) +
                      gameBlock("gamma", "Gamma Old Title", "",
                                {"name g1.bin size 1 crc 33333333", "name g2.bin size 1 crc 34343434"}) +
                      gameBlock("delta", "Delta", "", {"name d1.bin size 1 crc 44444444"}),
                  gameBlock("gamma", "Gamma New Title", "", {"name g1.bin size 1 crc 33333333"}) +
                      gameBlock("delta", "Delta", "",
                                {"name d1.bin size 1 crc 44444444", "name d2.bin size 1 crc 45454545"}) +
                      gameBlock("omega", "Omega", "", {"name o1.bin size 1 crc 55555555"}) +
                      gameBlock("kappa", "Kappa", "", {"name k1.bin size 1 crc 66666666"}));
}

TEST(ChangeSection, BlankLinesOfEachSectionKind) {
  auto p = twoOfEachKind();
  ASSERT_EQ(p->changes.games.size(), 6u);
  // Removals and additions: games back to back, one blank line at the end.
  // The other two: a blank line after every game, none extra. A game with
  // ROM changes alone shows its old game, old description included.
  const std::string notVerbose = kRemovalsHeader +
                                 "< Alpha [name: alpha]\n"
                                 "< Beta [name: beta]\n"
                                 "\n" +
                                 kReorgHeader +
                                 "Gamma Old Title [name: gamma]\n"
                                 "Changes: ROM removals\n"
                                 "\n" +
                                 kAdditionalHeader +
                                 "Delta [name: delta]\n"
                                 "Changes: ROM additions\n"
                                 "\n" +
                                 kAdditionsHeader +
                                 "> Kappa [name: kappa]\n"
                                 "> Omega [name: omega]\n"
                                 "\n";
  EXPECT_EQ(summary(*p, false), notVerbose);
  const std::string verbose = kRemovalsHeader +
                              "< Alpha [name: alpha]\n"
                              "< Beta [name: beta]\n"
                              "\n" +
                              kReorgHeader +
                              "Gamma Old Title [name: gamma]\n"
                              "< rom ( name g2.bin size 1 crc 34343434 )\n"
                              "\n" +
                              kAdditionalHeader +
                              "Delta [name: delta]\n"
                              "> rom ( name d2.bin size 1 crc 45454545 )\n"
                              "\n" +
                              kAdditionsHeader +
                              "> Kappa [name: kappa]\n"
                              "> Omega [name: omega]\n"
                              "\n";
  EXPECT_EQ(summary(*p, true), verbose);
}

// A clone whose ROMs change in every way the comparison knows: merge name
// lost, renamed and given a merge name, removed from the parent's part,
// renamed in the parent's part, added, added to the parent's part.
std::unique_ptr<LoadedPair> everyRomChange() {
  const std::string parent = gameBlock("par", "Parent", "", {"name p.bin size 1 crc 99999999"});
  return loadPair(parent + gameBlock("cl", "Clone", "par",
                                     {"name keep.bin merge keep.bin size 1 crc 11111111",
                                      "name old.bin size 1 crc 22222222",
                                      "name gone.bin merge pg.bin size 1 crc 33333333",
                                      "name pold.bin merge pm.bin size 1 crc 44444444"}),
                  parent + gameBlock("cl", "Clone", "par",
                                     {"name keep.bin size 1 crc 11111111",
                                      "name new.bin merge p2.bin size 1 crc 22222222",
                                      "name pnew.bin merge pm.bin size 1 crc 44444444",
                                      "name add.bin size 1 crc 55555555",
                                      "name padd.bin merge padd.bin size 1 crc 66666666"}));
}

struct SectionCase {
  const char* what;
  uint32_t mask;
  bool verbose;
  std::string body;  // after the header
};

TEST(ChangeSection, RomLinesAndChangesLineFollowTheMask) {
  auto p = everyRomChange();
  ASSERT_EQ(p->changes.games.size(), 1u);
  const std::string game = "Clone [name: cl - parent: par]\n";
  const SectionCase cases[] = {
      {"reorganisation, verbose: old and new states; removals old only; no additions", 0x55C6, true,
       game +
           "< rom ( name keep.bin merge keep.bin size 1 crc 11111111 )\n"
           "> rom ( name keep.bin size 1 crc 11111111 )\n"
           "< rom ( name old.bin size 1 crc 22222222 )\n"
           "> rom ( name new.bin merge p2.bin size 1 crc 22222222 )\n"
           "< rom ( name gone.bin merge pg.bin size 1 crc 33333333 )\n"
           "< rom ( name pold.bin merge pm.bin size 1 crc 44444444 )\n"
           "> rom ( name pnew.bin merge pm.bin size 1 crc 44444444 )\n"
           "\n"},
      {"reorganisation, not verbose", 0x55C6, false,
       game +
           "Changes: ROM renames, ROM renames (in parent), ROM removals (in parent), "
           "ROM merge details\n"
           "\n"},
      {"additional ROMs, verbose: only the added ROM without merge name", 0x0200, true,
       game + "> rom ( name add.bin size 1 crc 55555555 )\n\n"},
      {"additional ROMs, not verbose", 0x0200, false, game + "Changes: ROM additions\n\n"},
      {"both addition bits, verbose", 0x2200, true,
       game +
           "> rom ( name add.bin size 1 crc 55555555 )\n"
           "> rom ( name padd.bin merge padd.bin size 1 crc 66666666 )\n"
           "\n"},
      {"both addition bits, not verbose", 0x2200, false,
       game + "Changes: ROM additions, ROM additions (in parent)\n\n"},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(section(*p, c.mask, "T", true, c.verbose), headerLine(38, "T", 38) + c.body);
  }
}

TEST(ChangeSection, ChangeWordsKeepTheirOrderWhateverTheRomChangeOrder) {
  // The ROM walk meets the merge change first (CRC 1...), the rename in the
  // parent's part next, the plain rename last; the words still come in
  // their fixed order.
  const std::string parent = gameBlock("par", "Parent", "", {"name p.bin size 1 crc 99999999"});
  auto p = loadPair(parent + gameBlock("cl", "Clone", "par",
                                       {"name a.bin size 1 crc 11111111",
                                        "name p1.bin merge p1.bin size 1 crc 22222222",
                                        "name r1.bin size 1 crc 33333333"}),
                    parent + gameBlock("cl", "Clone", "par",
                                       {"name a.bin merge a.bin size 1 crc 11111111",
                                        "name p2.bin merge p1.bin size 1 crc 22222222",
                                        "name r2.bin size 1 crc 33333333"}));
  ASSERT_EQ(p->changes.games.size(), 1u);
  const GameChange& c = p->changes.games[0];
  std::vector<uint32_t> order;
  for (const RomChange& r : romChangesOf(p->changes, c)) order.push_back(r.flags);
  ASSERT_EQ(order, (std::vector<uint32_t>{CHG_MERGE_ADDED, CHG_PARENT_ROM_RENAMED, CHG_ROM_RENAMED}));
  EXPECT_EQ(section(*p, 0x55C6, "T", false, false),
            headerLine(38, "T", 38) +
                "Clone [name: cl - parent: par]\n"
                "Changes: ROM renames, ROM renames (in parent), ROM merge details\n"
                "\n");
}

struct WordsCase {
  uint32_t flags;
  uint32_t mask;
  std::string body;
};

TEST(ChangeSection, ChangesLineWords) {
  const Game g{"g", "G", "g", "G"};
  const std::string unprefixed = "G [name: g]\n";
  const std::string both = "< G [name: g]\n> G [name: g]\n";
  const WordsCase cases[] = {
      {0x77C0, 0x77C0,
       unprefixed +
           "Changes: ROM renames, ROM renames (in parent), ROM removals, ROM removals (in parent), "
           "ROM additions, ROM additions (in parent), ROM merge details\n\n"},
      {CHG_MERGE_ADDED, 0x55C6, unprefixed + "Changes: ROM merge details\n\n"},
      {CHG_MERGE_REMOVED, 0x55C6, unprefixed + "Changes: ROM merge details\n\n"},
      {CHG_MERGE_ADDED | CHG_MERGE_REMOVED, 0x55C6, unprefixed + "Changes: ROM merge details\n\n"},
      {CHG_ROM_REMOVED | CHG_PARENT_ROM_REMOVED, 0x55C6,
       unprefixed + "Changes: ROM removals, ROM removals (in parent)\n\n"},
      // Words are gated by the mask as well as by the flags.
      {CHG_ROM_RENAMED | CHG_ROM_ADDED | CHG_ROM_REMOVED, 0x0200,
       unprefixed + "Changes: ROM additions\n\n"},
      // Selected by a game bit only: game lines, no Changes line.
      {CHG_PARENT_CHANGED | CHG_ROM_ADDED, 0x55C6, both + "\n"},
      {CHG_GAME_RENAMED | CHG_PARENT_CHANGED, 0x55C6, both + "\n"},
  };
  for (const WordsCase& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + " mask " + std::to_string(c.mask));
    Changes changes;
    changes.games.push_back({&g, &g, 0, c.flags, 0});
    EXPECT_EQ(captureLog([&](FILE* log) { writeChangeSection(log, c.mask, "T", {}, changes, false); }),
              headerLine(38, "T", 38) + c.body);
  }
}

// The old listing holds 00000000, abcdef12 and 9f8e7d6c in another game;
// the game g gains ROMs with each of these, one with ABCDEF12 (same digits,
// other case), one with a CRC found nowhere, and 9f8e7d6c with a merge name.
std::unique_ptr<LoadedPair> addedRoms() {
  const std::string other = gameBlock("other", "Other", "",
                                      {"name z.bin size 1 crc 00000000", "name k.bin size 1 crc abcdef12",
                                       "name m.bin size 1 crc 9f8e7d6c"});
  return loadPair(other + gameBlock("g", "Gee", "", {"name g1.bin size 1 crc 11111111"}),
                  other + gameBlock("g", "Gee", "",
                                    {"name g1.bin size 1 crc 11111111", "name n0.bin size 2 crc 00000000",
                                     "name n5.bin size 2 crc 55555555",
                                     "name n9.bin merge m9.bin size 2 crc 9f8e7d6c",
                                     "name nU.bin size 2 crc ABCDEF12", "name nl.bin size 2 crc abcdef12"}));
}

TEST(ChangeSection, AddedRomEndings) {
  auto p = addedRoms();
  ASSERT_EQ(p->changes.games.size(), 1u);
  const std::string game = "Gee [name: g]\n";
  struct EndingCase {
    const char* what;
    uint32_t mask;
    bool withIndex;
    std::string body;
  } cases[] = {
      {"old listing's index", 0x0200, true,
       game +
           "> rom ( name n0.bin size 2 crc 00000000 ) *just ignore\n"
           "> rom ( name n5.bin size 2 crc 55555555 )\n"
           "> rom ( name nU.bin size 2 crc ABCDEF12 )\n"
           "> rom ( name nl.bin size 2 crc abcdef12 ) *already in MAME\n"
           "\n"},
      {"empty index", 0x0200, false,
       game +
           "> rom ( name n0.bin size 2 crc 00000000 ) *just ignore\n"
           "> rom ( name n5.bin size 2 crc 55555555 )\n"
           "> rom ( name nU.bin size 2 crc ABCDEF12 )\n"
           "> rom ( name nl.bin size 2 crc abcdef12 )\n"
           "\n"},
      {"added in the parent's part", 0x2000, true,
       game + "> rom ( name n9.bin merge m9.bin size 2 crc 9f8e7d6c ) *already in MAME\n\n"},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(section(*p, c.mask, "T", c.withIndex, true), headerLine(38, "T", 38) + c.body);
  }
}

TEST(ChangeSection, LongFieldsAreWrittenWhole) {
  const std::string name(30, 'L');
  const std::string description(200, 'd');
  const std::string romName(200, 'r');
  auto p = loadPair(gameBlock(name, description, "",
                              {"name " + romName + " size 1 crc 12345678", "name b.bin size 1 crc 23456789"}),
                    gameBlock(name, description, "", {"name b.bin size 1 crc 23456789"}));
  EXPECT_EQ(section(*p, 0x55C6, "T", false, true),
            headerLine(38, "T", 38) + std::string(41, 'd') + " [name: " + name + "]\n" +
                "< rom ( name " + romName + " size 1 crc 12345678 )\n\n");
}

TEST(ChangeSection, SelectingNothingWritesNothing) {
  const std::string listing =
      gameBlock("a", "A", "", {"name a.bin size 1 crc 11111111"}) +
      gameBlock("b", "B", "a", {"name a.bin merge a.bin size 1 crc 11111111"});
  auto same = loadPair(listing, listing);
  ASSERT_TRUE(same->changes.games.empty());
  auto changed = twoOfEachKind();
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "not verbose");
    EXPECT_EQ(summary(*same, verbose), "");
    for (uint32_t mask : {0x0u, 0x0004u, 0x2000u}) {  // nothing carries these bits, or mask 0
      SCOPED_TRACE("mask " + std::to_string(mask));
      EXPECT_EQ(section(*changed, mask, "T", true, verbose), "");
    }
  }
}

}  // namespace
