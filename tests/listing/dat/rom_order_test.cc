// What closing a game settles: its ROM run in ROM order (CRC text, name,
// merge name, size text, position in the file; byte-wise on unsigned bytes,
// a prefix first) and its ROM-set signature, the CRC-32 of its CRC texts
// concatenated in ROM order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "listing/dat_text.h"

namespace {

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

TEST(Crc32, CheckValues) {
  EXPECT_EQ(crc32(""), 0u);
  EXPECT_EQ(crc32("123456789"), 0xcbf43926u);
  EXPECT_EQ(crc32("a"), 0xe8b7be43u);
  EXPECT_EQ(crc32("abc"), 0x352441c2u);
  // A high byte is taken unsigned: 0xff cancels the register's low byte,
  // table entry 0 is 0, so only the shift remains.
  EXPECT_EQ(crc32("\xff"), 0xff000000u);
  // The register runs on across pieces of the stream.
  EXPECT_EQ(~crc32Update(crc32Update(0xFFFFFFFFu, "1234"), "56789"), 0xcbf43926u);
}

struct OrderCase {
  const char* what;
  std::string_view romLines;  // the ROM statements of one game, in file order
  std::string_view run;       // the run as shown, in ROM order
};

TEST(RomOrder, SortsEachRunByCrcNameMergeSize) {
  const OrderCase cases[] = {
      {"by CRC text, empty first",
       "rom ( name x crc b2 )\nrom ( name y crc a1 )\nrom ( name z )\n",
       "  |z||\n  a1|y||\n  b2|x||\n"},
      {"a prefix sorts first", "rom ( crc 123 )\nrom ( crc 12 )\nrom ( crc 1234 )\n",
       "  12|||\n  123|||\n  1234|||\n"},
      {"digits, upper case, lower case", "rom ( crc abcd )\nrom ( crc ABCD )\nrom ( crc 1bcd )\n",
       "  1bcd|||\n  ABCD|||\n  abcd|||\n"},
      {"bytes compare unsigned", "rom ( crc \xe9 )\nrom ( crc ~ )\nrom ( crc z )\n",
       "  z|||\n  ~|||\n  \\xe9|||\n"},
      {"equal CRC texts by name",
       "rom ( name b crc 1 )\nrom ( name a crc 1 )\nrom ( name B crc 1 )\nrom ( name c crc 0 )\n",
       "  0|c||\n  1|B||\n  1|a||\n  1|b||\n"},
      {"equal CRC text and name by merge",
       "rom ( name a merge y crc 1 )\nrom ( name a merge x crc 1 )\nrom ( name a crc 1 )\n",
       "  1|a||\n  1|a|x|\n  1|a|y|\n"},
      {"equal CRC text, name and merge by size text",
       "rom ( name a size 20 crc 1 )\nrom ( name a size 100 crc 1 )\n"
       "rom ( name a size 3 crc 1 )\nrom ( name a crc 1 )\n",
       "  1|a||\n  1|a||100\n  1|a||20\n  1|a||3\n"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "name g\n" + std::string(c.romLines) + ")\n";
    int roms = 0;
    for (char ch : c.romLines) roms += ch == '\n';
    std::string head = "1 games " + std::to_string(roms) + " roms\ng||g||0+" +
                       std::to_string(roms) + "\n";
    EXPECT_EQ(parsedText(text), head + std::string(c.run));
  }
}

TEST(RomOrder, LongRunsSortLikeShortOnes) {
  // 40 ROMs, CRC text i % 4 and name r<39 - i>: in ROM order the CRC
  // groups 0..3, each with its names ascending, that is i descending.
  std::string text = "name g\n";
  for (int i = 0; i < 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "rom ( name r%02d crc %d )\n", 39 - i, i % 4);
    text += line;
  }
  text += ")\n";
  std::string expected = "1 games 40 roms\ng||g||0+40\n";
  for (int crc = 0; crc < 4; ++crc)
    for (int i = 39; i >= 0; --i)
      if (i % 4 == crc) {
        char line[64];
        std::snprintf(line, sizeof line, "  %d|r%02d||\n", crc, 39 - i);
        expected += line;
      }
  EXPECT_EQ(parsedText(text), expected);
}

TEST(RomOrder, EqualRomsKeepTheirFileOrder) {
  // Runs of identical ROMs mixed with others, short and long: within each
  // group of equal ROMs the views must point into the text in file order.
  for (int count : {3, 12, 30, 100}) {
    SCOPED_TRACE(count);
    std::string text = "name g\n";
    for (int i = 0; i < count; ++i)
      text += i % 3 == 0 ? "rom ( name b crc 2 )\n" : "rom ( name a crc 1 )\n";
    text += ")\n";
    Dat dat;
    parseListing(dat, text);
    ASSERT_EQ(dat.roms.size(), static_cast<size_t>(count));
    for (size_t i = 1; i < dat.roms.size(); ++i) {
      const Rom& before = dat.roms[i - 1];
      const Rom& after = dat.roms[i];
      ASSERT_FALSE(romLess(after, before)) << "out of order at " << i;
      if (before.crc == after.crc) {
        EXPECT_LT(before.name.data(), after.name.data()) << i;
      }
    }
  }
}

struct SignatureCase {
  const char* what;
  std::string_view romLines;
  uint32_t signature;
};

TEST(RomSetSignature, IsTheCrc32OfTheCrcTextsInRomOrder) {
  const SignatureCase cases[] = {
      {"no ROMs", "", 0},
      {"only ROMs without CRC", "rom ( name a )\nrom ( name b size 4 )\n", 0},
      {"one CRC text", "rom ( name a crc 123456789 )\n", 0xcbf43926},
      {"names, merges and sizes do not count",
       "rom ( name q merge w size 9 crc 123456789 )\n", 0xcbf43926},
      {"texts in ROM order, nothing between them",
       "rom ( name a crc 6789 )\nrom ( name b crc 12 )\nrom ( name c crc 345 )\n", 0xcbf43926},
      {"an empty CRC text adds nothing",
       "rom ( name a crc 123456789 )\nrom ( name b )\nrom ( name c crc \"\" )\n", 0xcbf43926},
      {"top bit clear", "rom ( name a crc abc )\n", 0x352441c2},
      {"top bit set", "rom ( name a crc a )\n", 0xe8b7be43},
  };
  for (const SignatureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Dat dat;
    parseListing(dat, "name g\n" + std::string(c.romLines) + ")\n");
    ASSERT_EQ(dat.games.size(), 1u);
    EXPECT_EQ(hex(dat.games[0].signature), hex(c.signature));
  }
}

TEST(RomSetSignature, EqualCrcSetsGiveEqualSignatures) {
  Dat dat;
  parseListing(dat,
               "name g1\n"
               "rom ( name a merge x size 1 crc 0123abcd )\n"
               "rom ( name b size 2 crc 89abcdef )\n"
               ")\n"
               "name g2\n"
               "rom ( name zz size 999 crc 89abcdef )\n"
               "rom ( name yy crc 0123abcd )\n"
               ")\n"
               "name g3\n"
               "rom ( name a crc 0123abcd )\n"
               "rom ( name b crc 89abcdef )\n"
               "rom ( name c crc 0123abcd )\n"
               ")\n");
  ASSERT_EQ(dat.games.size(), 3u);
  const uint32_t pair = crc32("0123abcd89abcdef");
  EXPECT_EQ(hex(dat.games[0].signature), hex(pair));
  EXPECT_EQ(hex(dat.games[1].signature), hex(pair));
  // Each CRC text counts as often as it occurs.
  EXPECT_EQ(hex(dat.games[2].signature), hex(crc32("0123abcd0123abcd89abcdef")));
  EXPECT_NE(dat.games[2].signature, pair);
}

}  // namespace
