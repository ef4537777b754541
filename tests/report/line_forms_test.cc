// The report's shared text forms: the section header (dash arithmetic for
// odd, even, short and over-long titles), the game line (41-byte
// description cut of ASCII text, parent part only for clones; cuts of
// UTF-8 text in description_cut_test.cc) and the ROM line (merge part
// only when there is a merge name, size and CRC written as given). Fields
// have no width limit, so long names must come out whole.
#include <gtest/gtest.h>

#include <string>

#include "report/report.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;
using report_test::headerLine;

struct HeaderCase {
  std::string title;
  int leftDashes;   // worked out by hand from the title's length
  int rightDashes;
  size_t lineWidth;  // without the line end
};

TEST(SectionHeader, CentresTheTitleInDashes) {
  const HeaderCase cases[] = {
      // L = 0: a = 39, b = 40.
      {"", 38, 39, 79},
      // L = 1: a = 39, b = 39.
      {"X", 38, 38, 79},
      // L = 13 (odd): a = 33, b = 33.
      {"Game removals", 32, 32, 79},
      // L = 14 (even): a = 32, b = 33, the right run one dash longer.
      {"Game additions", 31, 32, 79},
      // L = 47, the longest title of the report: a = 16, b = 16.
      {"Games requiring new/fixed ROMs (visit SYS2064!)", 15, 15, 79},
      // L = 75: a = 2, b = 2.
      {std::string(75, 'o'), 1, 1, 79},
      // L = 76: a = 1, b = 2: only the right run has a dash.
      {std::string(76, 'e'), 0, 1, 79},
      // L = 77: a = 1, b = 1: no dashes.
      {std::string(77, 'o'), 0, 0, 79},
      // L = 78: a = 0, b = 1: no dashes, the line grows to 80.
      {std::string(78, 'e'), 0, 0, 80},
      // L = 79: a = 0, b = 0: no dashes, 81 characters.
      {std::string(79, 'o'), 0, 0, 81},
      // Longer than the line: still no dashes, nothing lost.
      {std::string(100, 'l'), 0, 0, 102},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE("title length " + std::to_string(c.title.size()));
    const std::string expected = headerLine(c.leftDashes, c.title, c.rightDashes);
    ASSERT_EQ(expected.size(), c.lineWidth + 2);  // the hand figures agree with each other
    EXPECT_EQ(captureLog([&](FILE* log) { writeSectionHeader(log, c.title); }), expected);
  }
}

struct GameLineCase {
  const char* what;
  Game game;
  std::string expected;
};

// 41 characters exactly: 26 letters, 10 digits, 5 capitals.
constexpr std::string_view k41 = "abcdefghijklmnopqrstuvwxyz0123456789ABCDE";

TEST(GameLine, Forms) {
  const std::string long42 = std::string(k41) + "F";
  const std::string longName(200, 'n');
  const std::string longParent = longName + "p";
  const GameLineCase cases[] = {
      {"own parent", {"blastx", "Blaster X", "blastx", "Blaster X"}, "Blaster X [name: blastx]"},
      {"clone",
       {"blastxj", "Blaster X (Japan)", "blastx", "Blaster X"},
       "Blaster X (Japan) [name: blastxj - parent: blastx]"},
      {"clone of a game missing from its listing",
       {"orphan", "Orphan", "gone", ""},
       "Orphan [name: orphan - parent: gone]"},
      {"parent name differing only in case is a different name",
       {"pac", "Pac", "Pac", ""},
       "Pac [name: pac - parent: Pac]"},
      {"description of 41 characters is whole",
       {"g41", k41, "g41", k41},
       std::string(k41) + " [name: g41]"},
      {"description of 42 characters loses its last",
       {"g42", long42, "g42", long42},
       std::string(k41) + " [name: g42]"},
      {"cut in the middle of a word",
       {"srr", "Super Rocket Race Championship Edition (World, revision 2)", "srr", ""},
       "Super Rocket Race Championship Edition (W [name: srr]"},
      {"empty description", {"x", "", "x", ""}, " [name: x]"},
      {"long names are whole",
       {longName, "D", longParent, ""},
       "D [name: " + longName + " - parent: " + longParent + "]"},
  };
  for (const GameLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = "kept|";
    appendGameLine(line, c.game);
    EXPECT_EQ(line, "kept|" + c.expected);  // appends, never replaces
  }
}

struct RomLineCase {
  const char* what;
  Rom rom;  // crc, name, merge, size
  std::string expected;
};

TEST(RomLine, Forms) {
  const std::string longName(200, 'r');
  const std::string longMerge(150, 'm');
  const RomLineCase cases[] = {
      {"with merge name",
       {"0a1b2c3d", "bx1j.bin", "bx1.bin", "65536"},
       "rom ( name bx1j.bin merge bx1.bin size 65536 crc 0a1b2c3d )"},
      {"without merge name",
       {"5e6f7a8b", "bx6.bin", "", "8192"},
       "rom ( name bx6.bin size 8192 crc 5e6f7a8b )"},
      {"empty size: two blanks between size and crc",
       {"12345678", "a.bin", "", ""},
       "rom ( name a.bin size  crc 12345678 )"},
      {"every field empty", {"", "", "", ""}, "rom ( name  size  crc  )"},
      {"size and crc written as given, not as numbers",
       {"ABCDEF00", "b.bin", "", "0x0400"},
       "rom ( name b.bin size 0x0400 crc ABCDEF00 )"},
      {"long names are whole",
       {"00000001", longName, longMerge, "1"},
       "rom ( name " + longName + " merge " + longMerge + " size 1 crc 00000001 )"},
  };
  for (const RomLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = "kept|";
    appendRomLine(line, c.rom);
    EXPECT_EQ(line, "kept|" + c.expected);
  }
}

}  // namespace
