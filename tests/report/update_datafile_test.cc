// The update datafile: which games and ROMs it holds (those of the added
// games, and the added ROMs that verbose mode lists; no ROM without a CRC
// or with CRC 00000000; no game left without ROMs; each game and ROM once;
// games in name order), how a game and a ROM are written, and the table of
// how values become XML text. Inputs are small listings run through the
// real loader and matcher; the expected text is written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;
using report_test::gameBlock;
using report_test::LoadedPair;
using report_test::loadPair;

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<datafile>\n"
    "\t<header>\n"
    "\t\t<name>Update from o.dat to n.dat</name>\n"
    "\t\t<description>ROMs needed to go from o.dat to n.dat</description>\n"
    "\t\t<author>Romdelta</author>\n"
    "\t</header>\n";
const std::string kTail = "</datafile>\n";

std::string datafile(const LoadedPair& p) {
  return captureLog([&](FILE* out) { writeUpdateDatafile(out, "o.dat", "n.dat", p.newDat, p.changes); });
}

TEST(UpdateDatafile, AddedRomsThatVerboseModeListsAndNothingElse) {
  // delta keeps d1, renames d2, loses d3, gains d4 (already in the old
  // listing, under another game), d5 (new), d6 (CRC 00000000), d7 (no CRC)
  // and d8 (with a merge name, which no section shows).
  auto p = loadPair(gameBlock("delta", "Delta", "",
                              {"name d1 size 1 crc 11111111", "name d2 size 2 crc 22222222",
                               "name d3 size 3 crc 33333333"}) +
                        gameBlock("other", "Other", "", {"name o1 size 4 crc 44444444"}),
                    gameBlock("delta", "Delta (new title)", "",
                              {"name d1 size 1 crc 11111111", "name d2new size 2 crc 22222222",
                               "name d4 size 4 crc 44444444", "name d5 size 5 crc 55555555",
                               "name d6 size 6 crc 00000000", "name d7 size 7",
                               "name d8 merge p8 size 8 crc 88888888"}) +
                        gameBlock("other", "Other", "", {"name o1 size 4 crc 44444444"}));
  EXPECT_EQ(datafile(*p), kHead +
                              "\t<game name=\"delta\">\n"
                              "\t\t<description>Delta (new title)</description>\n"
                              "\t\t<rom name=\"d4\" size=\"4\" crc=\"44444444\"/>\n"
                              "\t\t<rom name=\"d5\" size=\"5\" crc=\"55555555\"/>\n"
                              "\t</game>\n" +
                              kTail);
}

TEST(UpdateDatafile, AddedGameWithAllItsRomsInRomOrder) {
  // ROM order is CRC text, then name: the file's order is not kept. The
  // ROM with a merge name is listed too, with its merge name.
  auto p = loadPair(gameBlock("base", "Base", "", {"name b1 size 1 crc 11111111"}),
                    gameBlock("base", "Base", "", {"name b1 size 1 crc 11111111"}) +
                        gameBlock("clone", "Clone & Co", "base",
                                  {"name z size 3 crc 33333333", "name m merge b1 size 1 crc 11111111",
                                   "name a size 3 crc 33333333", "name u size 9 crc 00000000",
                                   "name n size 9"}));
  EXPECT_EQ(datafile(*p), kHead +
                              "\t<game name=\"clone\" cloneof=\"base\" romof=\"base\">\n"
                              "\t\t<description>Clone &amp; Co</description>\n"
                              "\t\t<rom name=\"m\" size=\"1\" crc=\"11111111\" merge=\"b1\"/>\n"
                              "\t\t<rom name=\"a\" size=\"3\" crc=\"33333333\"/>\n"
                              "\t\t<rom name=\"z\" size=\"3\" crc=\"33333333\"/>\n"
                              "\t</game>\n" +
                              kTail);
}

TEST(UpdateDatafile, GamesLeftWithoutRomsAreLeftOut) {
  // An added game without ROMs, one with only undumped ROMs, and a game
  // whose only added ROM has CRC 00000000; the empty ROM text of the size
  // is left out, not written empty.
  auto p = loadPair(gameBlock("kept", "Kept", "", {"name k1 size 1 crc 11111111"}),
                    gameBlock("kept", "Kept", "",
                              {"name k1 size 1 crc 11111111", "name k2 size 1 crc 00000000"}) +
                        gameBlock("empty", "Empty", "", {}) +
                        gameBlock("nodump", "No Dump", "", {"name x size 1", "name y size 2 crc 00000000"}) +
                        gameBlock("sizeless", "", "", {"name s crc 99999999"}));
  EXPECT_EQ(datafile(*p), kHead +
                              "\t<game name=\"sizeless\">\n"
                              "\t\t<description></description>\n"
                              "\t\t<rom name=\"s\" crc=\"99999999\"/>\n"
                              "\t</game>\n" +
                              kTail);
}

TEST(UpdateDatafile, GamesInByteOrderOfTheirNames) {
  // The GameChanges stand in another order: the game walk's ("m" gains a
  // ROM, "x" is removed), then the additions pass ("B", "a", "a0").
  auto p = loadPair(gameBlock("m", "M", "", {"name m1 size 1 crc 11111111"}) +
                        gameBlock("x", "X", "", {"name x1 size 1 crc 22222222"}),
                    gameBlock("m", "M", "", {"name m1 size 1 crc 11111111", "name m2 size 1 crc 12121212"}) +
                        gameBlock("B", "B", "", {"name x1 size 1 crc 22222222", "name b size 1 crc 23232323"}) +
                        gameBlock("a0", "A0", "", {"name a0 size 1 crc 33333333"}) +
                        gameBlock("a", "A", "", {"name a size 1 crc 44444444"}));
  const std::string text = datafile(*p);
  std::vector<std::string> names;
  for (size_t at = text.find("<game name=\""); at != std::string::npos; at = text.find("<game name=\"", at + 1))
    names.push_back(text.substr(at + 12, text.find('"', at + 12) - at - 12));
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "a0", "m"})) << text;
}

TEST(UpdateDatafile, GameTheReportShowsTwiceIsWrittenOnceWithEachRomOnce) {
  // New g has the CRC texts of old g, h and k, so all three are paired
  // with it: g by name, h and k, gone from the new listing, by their ROM
  // sets. Where two ROMs share a CRC text the ROM walk adds the new one
  // whose name sorts first: g and k gain a1, h gains a2.
  const auto roms = [](const char* first, const char* second, const char* third, const char* fourth) {
    return gameBlock(first, "Old", "",
                     {std::string("name ") + second + " size 1 crc 11111111", std::string("name ") + third + " size 1 crc 11111111",
                      std::string("name ") + fourth + " size 2 crc 22222222", "name w size 2 crc 22222222"});
  };
  auto p = loadPair(roms("g", "b1", "z", "a2") + roms("h", "a1", "b1", "b2") + roms("k", "b1", "z", "a2"),
                    gameBlock("g", "G", "",
                              {"name a1 size 1 crc 11111111", "name b1 size 1 crc 11111111",
                               "name a2 size 2 crc 22222222", "name b2 size 2 crc 22222222"}));
  int pairingsWithG = 0;
  for (const GameChange& c : p->changes.games) pairingsWithG += (c.flags & CHG_ROM_ADDED) && c.newGame->name == "g";
  ASSERT_EQ(pairingsWithG, 3);
  EXPECT_EQ(datafile(*p), kHead +
                              "\t<game name=\"g\">\n"
                              "\t\t<description>G</description>\n"
                              "\t\t<rom name=\"a1\" size=\"1\" crc=\"11111111\"/>\n"
                              "\t\t<rom name=\"a2\" size=\"2\" crc=\"22222222\"/>\n"
                              "\t</game>\n" +
                              kTail);
}

TEST(UpdateDatafile, FileTheGameNamesTwiceIsWrittenOnce) {
  // A listing may load one file at two places of a game. Alike in name,
  // CRC, size and merge name, it is one file; a different size makes two.
  auto p = loadPair(gameBlock("old", "Old", "", {"name o size 1 crc 11111111"}),
                    gameBlock("old", "Old", "",
                              {"name o size 1 crc 11111111", "name t size 2 crc 22222222",
                               "name t size 2 crc 22222222"}) +
                        gameBlock("new", "New", "",
                                  {"name x size 3 crc 33333333", "name x size 3 crc 33333333",
                                   "name x size 4 crc 33333333"}));
  EXPECT_EQ(datafile(*p), kHead +
                              "\t<game name=\"new\">\n"
                              "\t\t<description>New</description>\n"
                              "\t\t<rom name=\"x\" size=\"3\" crc=\"33333333\"/>\n"
                              "\t\t<rom name=\"x\" size=\"4\" crc=\"33333333\"/>\n"
                              "\t</game>\n"
                              "\t<game name=\"old\">\n"
                              "\t\t<description>Old</description>\n"
                              "\t\t<rom name=\"t\" size=\"2\" crc=\"22222222\"/>\n"
                              "\t</game>\n" +
                              kTail);
}

TEST(UpdateDatafile, NoChangesGiveTheHeaderAlone) {
  const std::string listing = gameBlock("g", "G", "", {"name a size 1 crc 11111111"});
  auto p = loadPair(listing, listing);
  EXPECT_EQ(datafile(*p), kHead + kTail);
}

TEST(UpdateDatafile, HeaderHoldsTheBaseNames) {
  auto p = loadPair("", "");
  const std::string text = captureLog(
      [&](FILE* out) { writeUpdateDatafile(out, "/a/b/old 1.dat", "rel/x&y.dat", p->newDat, p->changes); });
  EXPECT_NE(text.find("<name>Update from old 1.dat to x&amp;y.dat</name>\n"), std::string::npos) << text;
  EXPECT_NE(text.find("<description>ROMs needed to go from old 1.dat to x&amp;y.dat</description>\n"),
            std::string::npos)
      << text;
}

struct XmlTextCase {
  const char* label;
  std::string value;
  std::string text;
};

void PrintTo(const XmlTextCase& c, std::ostream* os) { *os << c.label; }

class XmlTextTest : public testing::TestWithParam<XmlTextCase> {};

TEST_P(XmlTextTest, ValueBecomesWellFormedText) {
  const XmlTextCase& c = GetParam();
  std::string out = "kept|";
  appendXmlText(out, c.value);
  EXPECT_EQ(out, "kept|" + c.text);
}

std::string bytes(const char* text, size_t size) { return std::string(text, size); }

INSTANTIATE_TEST_SUITE_P(
    Table, XmlTextTest,
    testing::Values(
        XmlTextCase{"empty", "", ""},
        XmlTextCase{"plain", "abc.bin [x] (y) 'z' ;=", "abc.bin [x] (y) 'z' ;="},
        XmlTextCase{"specials", "a&b<c>d\"e", "a&amp;b&lt;c&gt;d&quot;e"},
        XmlTextCase{"entity text is escaped again", "&amp;&#38;", "&amp;amp;&amp;#38;"},
        XmlTextCase{"tab, line feed, carriage return", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
        XmlTextCase{"other control characters", bytes("\x01" "a\x1F" "b\x0B\x0C", 6),
                    "\xEF\xBF\xBD" "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"},
        XmlTextCase{"NUL", bytes("a\0b", 3), "a\xEF\xBF\xBD" "b"},
        XmlTextCase{"DEL is allowed", "a\x7F", "a\x7F"},
        XmlTextCase{"UTF-8 of two, three, four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                    "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        XmlTextCase{"UTF-8 at the edges", "\xC2\x80\xC2\x85\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80"
                                          "\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                    "\xC2\x80\xC2\x85\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80"
                    "\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        XmlTextCase{"U+FFFE and U+FFFF are not characters", "\xEF\xBF\xBE" "a\xEF\xBF\xBF",
                    "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
        XmlTextCase{"ISO-8859-1 bytes", "caf\xE9 \xA9 \xFF", "caf\xC3\xA9 \xC2\xA9 \xC3\xBF"},
        XmlTextCase{"lone continuation bytes", "\x80\xBF", "\xC2\x80\xC2\xBF"},
        XmlTextCase{"overlong forms", "\xC0\xAF\xC1\xBF\xE0\x80\xAF",
                    "\xC3\x80\xC2\xAF\xC3\x81\xC2\xBF\xC3\xA0\xC2\x80\xC2\xAF"},
        XmlTextCase{"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        XmlTextCase{"above U+10FFFF", "\xF4\x90\x80\x80\xF5\x80",
                    "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80\xC3\xB5\xC2\x80"},
        XmlTextCase{"sequence cut by the end", "a\xE2\x82", "a\xC3\xA2\xC2\x82"},
        XmlTextCase{"sequence cut by a plain byte, then a valid one", "\xE2(\xA1\xC3\xA9",
                    "\xC3\xA2(\xC2\xA1\xC3\xA9"},
        XmlTextCase{"lead byte before a special", "\xC3<", "\xC3\x83&lt;"}),
    [](const testing::TestParamInfo<XmlTextCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
