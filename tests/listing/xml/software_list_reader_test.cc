// Software lists read by the XML reader, fast path and expat alike: which
// elements become games and ROMs, the CRC and size notations as the records
// hold them, and the merge names derived for clones by CRC. Each
// expectation is the loaded Dat written out after indexing (games by name,
// ROMs in ROM order: CRC text, name, merge name, size text), derived from
// the document by hand.
#include <gtest/gtest.h>

#include <string>

#include "listing/listing.h"
#include "listing/xml/dat_rom_lines.h"
#include "listing/xml/software_values.h"
#include "listing/xml/xml_reader.h"

namespace {

using xml_test::datRomLines;

// Feeds small software lists to the reader and compares the whole loaded Dat as text, so that an
// extra game or a dropped ROM shows as well as a wrong value. The table cases pass through both
// reading functions, each filling a fresh Dat that datRomLines turns into text before freeDat
// releases it. Two further tests go where the table does not: hexSizeAsDecimal called by itself,
// and a generated parent whose ROM count grows while the expected rule stays the same.
struct SoftwareCase {
  const char* label;
  std::string xml;
  // The first line counts games and ROMs. A game line holds its name, description, parent name and
  // parent description; a game without cloneof stands as its own parent, while one whose parent is
  // missing keeps the parent's name with an empty description, as in c||gone|. ROM lines follow,
  // sorted by CRC text and then name, so those without a CRC come first.
  std::string expected;
};

// A clone's ROM takes the parent's ROM of the same CRC and name if there is one, otherwise the
// first of that CRC in the document. In the second case "same" keeps its name although z stands
// before it with CRC 11111111, and "twice" gets zfirst although afirst sorts lower. A ROM without
// a CRC gets no merge name even when the parent has its name, as nodump shows. Letter case does
// not matter to the match: "upper", given as ABCDEF01, finds "lower".
const SoftwareCase kCases[] = {
    {"MAME's form: parts, data areas, disks, load flags and everything else passed over",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
     "<softwarelist name=\"nes\" description=\"Nintendo NES cartridges\">\n"
     "\t<software name=\"smb\" supported=\"yes\">\n"
     "\t\t<description>Super Mario Bros. (World)</description>\n"
     "\t\t<year>1985</year>\n"
     "\t\t<publisher>Nintendo</publisher>\n"
     "\t\t<info name=\"serial\" value=\"NES-SM-USA\"/>\n"
     "\t\t<sharedfeat name=\"compatibility\" value=\"NTSC\"/>\n"
     "\t\t<part name=\"cart\" interface=\"nes_cart\">\n"
     "\t\t\t<feature name=\"slot\" value=\"nrom\"/>\n"
     "\t\t\t<dataarea name=\"prg\" size=\"32768\">\n"
     "\t\t\t\t<rom name=\"smb prg\" size=\"0x8000\" crc=\"5CF548D3\" sha1=\"fefe\" "
     "offset=\"00000\" status=\"baddump\"/>\n"
     "\t\t\t\t<rom size=\"0x8000\" offset=\"0x8000\" loadflag=\"reload\"/>\n"
     "\t\t\t</dataarea>\n"
     "\t\t\t<dataarea name=\"chr\" size=\"8192\">\n"
     "\t\t\t\t<rom name=\"smb chr\" size=\"8192\" crc=\"867b51ad\" offset=\"0\"/>\n"
     "\t\t\t\t<rom loadflag=\"fill\" value=\"0xff\" size=\"0x100\"/>\n"
     "\t\t\t</dataarea>\n"
     "\t\t\t<diskarea name=\"cdrom\"><disk name=\"smb cd\" sha1=\"abab\"/></diskarea>\n"
     "\t\t</part>\n"
     "\t\t<part name=\"flop2\" interface=\"floppy_3\">\n"
     "\t\t\t<dataarea name=\"flop\" size=\"1024\">\n"
     "\t\t\t\t<rom name=\"side b.dsk\" size=\"1024\" status=\"nodump\"/>\n"
     "\t\t\t</dataarea>\n"
     "\t\t</part>\n"
     "\t</software>\n"
     "</softwarelist>\n",
     "games 1 roms 3 neogeo 0\n"
     "smb|Super Mario Bros. (World)|smb|Super Mario Bros. (World)\n"
     "  |side b.dsk||1024\n"
     "  5cf548d3|smb prg||32768\n"
     "  867b51ad|smb chr||8192\n"},
    {"clone merge names: by the same name, by another name, the first by CRC in "
     "document order; the clone before its parent",
     "<softwarelist name=\"l\">\n"
     "<software name=\"b\" cloneof=\"a\"><description>B</description>\n"
     " <part name=\"p\"><dataarea name=\"d\">\n"
     "  <rom name=\"same\" size=\"1\" crc=\"11111111\"/>\n"
     "  <rom name=\"renamed\" size=\"2\" crc=\"22222222\"/>\n"
     "  <rom name=\"twice\" size=\"3\" crc=\"33333333\"/>\n"
     "  <rom name=\"own\" size=\"4\" crc=\"44444444\"/>\n"
     "  <rom name=\"nodump\" size=\"5\"/>\n"
     "  <rom name=\"upper\" size=\"6\" crc=\"ABCDEF01\"/>\n"
     " </dataarea></part>\n"
     "</software>\n"
     "<software name=\"a\"><description>A</description>\n"
     " <part name=\"p\"><dataarea name=\"d\">\n"
     "  <rom name=\"z\" size=\"1\" crc=\"11111111\"/>\n"
     "  <rom name=\"same\" size=\"1\" crc=\"11111111\"/>\n"
     "  <rom name=\"parent2\" size=\"2\" crc=\"22222222\"/>\n"
     "  <rom name=\"zfirst\" size=\"3\" crc=\"33333333\"/>\n"
     "  <rom name=\"afirst\" size=\"3\" crc=\"33333333\"/>\n"
     "  <rom name=\"nodump\" size=\"5\"/>\n"
     " </dataarea></part>\n"
     " <part name=\"q\"><dataarea name=\"e\">\n"
     "  <rom name=\"lower\" size=\"6\" crc=\"abcdef01\"/>\n"
     " </dataarea></part>\n"
     "</software>\n"
     "</softwarelist>\n",
     "games 2 roms 13 neogeo 0\n"
     "a|A|a|A\n"
     "  |nodump||5\n"
     "  11111111|same||1\n"
     "  11111111|z||1\n"
     "  22222222|parent2||2\n"
     "  33333333|afirst||3\n"
     "  33333333|zfirst||3\n"
     "  abcdef01|lower||6\n"
     "b|B|a|A\n"
     "  |nodump||5\n"
     "  11111111|same|same|1\n"
     "  22222222|renamed|parent2|2\n"
     "  33333333|twice|zfirst|3\n"
     "  44444444|own||4\n"
     "  abcdef01|upper|lower|6\n"},
    {"a clone whose parent is missing gets no merge names; a merge attribute is passed over",
     "<softwarelist name=\"l\">"
     "<software name=\"c\" cloneof=\"gone\"><part name=\"p\"><dataarea name=\"d\">"
     "<rom name=\"r\" size=\"1\" crc=\"11111111\" merge=\"m\"/></dataarea></part></software>"
     "<software name=\"gone2\"><part name=\"p\"><dataarea name=\"d\">"
     "<rom name=\"r\" size=\"1\" crc=\"11111111\"/></dataarea></part></software>"
     "</softwarelist>",
     "games 2 roms 2 neogeo 0\n"
     "c||gone|\n"
     "  11111111|r||1\n"
     "gone2||gone2|\n"
     "  11111111|r||1\n"},
    {"ROMs only inside a part's data area; arcade elements are not games",
     "<softwarelist name=\"l\">"
     "<machine name=\"m\"><rom name=\"x\" crc=\"1\"/></machine>"
     "<software name=\"s\"><rom name=\"at3\" crc=\"3\"/>"
     "<dataarea name=\"d\"><rom name=\"at4\" crc=\"4\"/></dataarea>"
     "<part name=\"p\"><rom name=\"at4b\" crc=\"4\"/>"
     "<diskarea name=\"d\"><rom name=\"indisk\" crc=\"5\"/></diskarea>"
     "<dataarea name=\"d\"><rom name=\"kept\" crc=\"6\"/><x><rom name=\"deep\" crc=\"7\"/></x>"
     "</dataarea></part></software>"
     "</softwarelist>",
     "games 1 roms 1 neogeo 0\n"
     "s||s|\n"
     "  6|kept||\n"},
    {"sizes: hexadecimal ones in decimal, everything else as given",
     "<softwarelist><software name=\"s\"><part name=\"p\"><dataarea name=\"d\">"
     "<rom name=\"a\" crc=\"a\" size=\"0x0\"/>"
     "<rom name=\"b\" crc=\"b\" size=\"0X00010\"/>"
     "<rom name=\"c\" crc=\"c\" size=\"0xffffffffffffffff\"/>"
     "<rom name=\"d\" crc=\"d\" size=\"0x10000000000000000\"/>"
     "<rom name=\"e\" crc=\"e\" size=\"0x\"/>"
     "<rom name=\"f\" crc=\"f\" size=\"0x1g\"/>"
     "<rom name=\"g\" crc=\"g\" size=\"007\"/>"
     "<rom name=\"h\" crc=\"h\" size=\"\"/>"
     "<rom name=\"i\" crc=\"i\"/>"
     "<rom name=\"j\" crc=\"j\" size=\"0x00000000000000000001\"/>"
     "</dataarea></part></software></softwarelist>",
     "games 1 roms 10 neogeo 0\n"
     "s||s|\n"
     "  a|a||0\n"
     "  b|b||16\n"
     "  c|c||18446744073709551615\n"
     "  d|d||0x10000000000000000\n"
     "  e|e||0x\n"
     "  f|f||0x1g\n"
     "  g|g||007\n"
     "  h|h||\n"
     "  i|i||\n"
     "  j|j||1\n"},
    {"an arcade listing keeps its CRC and size notations",
     "<mame><machine name=\"m\"><rom name=\"r\" size=\"0x10\" crc=\"ABCDEF01\"/></machine></mame>",
     "games 1 roms 1 neogeo 0\n"
     "m||m|\n"
     "  ABCDEF01|r||0x10\n"},
    {"an empty list", "<softwarelist name=\"x\"/>", "games 0 roms 0 neogeo 0\n"},
    {"a software named neogeo is an ordinary one (not the arcade BIOS set left out of the counts)",
     "<softwarelist><software name=\"neogeo\"><part name=\"p\"><dataarea name=\"d\">"
     "<rom name=\"a\" crc=\"1\"/><rom name=\"b\" crc=\"2\"/><rom name=\"c\" crc=\"3\"/>"
     "</dataarea></part></software></softwarelist>",
     "games 1 roms 3 neogeo 0\n"
     "neogeo||neogeo|\n"
     "  1|a||\n"
     "  2|b||\n"
     "  3|c||\n"},
};

TEST(SoftwareListReader, BothReadersBuildTheDatDerivedByHand) {
  for (const SoftwareCase& c : kCases) {
    SCOPED_TRACE(c.label);
    // The first pass may end in either reader, since parseXmlListing hands to expat what the fast
    // path gives up; the second pins down expat's own result.
    for (bool expatAlone : {false, true}) {
      SCOPED_TRACE(expatAlone ? "expat" : "fast path first");
      Dat dat;
      XmlError error;
      const int failed = expatAlone ? parseXmlListingExpat(dat, c.xml, error)
                                    : parseXmlListing(dat, c.xml, error);
      // A failed load leaves no Dat worth comparing, so the assertion ends the test here and
      // prints the reader's line and message.
      ASSERT_EQ(failed, 0) << error.line << ": " << error.message;
      EXPECT_EQ(datRomLines(dat), c.expected);
      freeDat(dat);
    }
  }
}

// A size counts as hexadecimal only with 0x or 0X at its very start, at least one digit after it
// and nothing but hexadecimal digits up to the end. For 0x00ff the result is 15 * 16 + 15 = 255,
// without leading zeros.
TEST(SoftwareListReader, HexadecimalSizesBecomeDecimalDigits) {
  struct Case {
    const char* text;
    const char* decimal;  // empty: no hexadecimal size
  };
  const Case cases[] = {{"0x1", "1"},        {"0xA", "10"},     {"0x00ff", "255"},
                        {"0X8000", "32768"}, {"0x", ""},        {"x10", ""},
                        {"00x1", ""},        {"0x-1", ""},      {"0x 1", ""},
                        {"16", ""},          {"0x7fffffffffffffff", "9223372036854775807"}};
  for (const Case& c : cases) {
    // Twenty characters hold the largest 64-bit value, 18446744073709551615, with no room for a
    // terminating zero, so only the returned length tells where the digits end. It is 0 for a
    // refused text.
    char digits[20];
    const size_t n = hexSizeAsDecimal(c.text, digits);
    EXPECT_EQ(std::string(digits, n), c.decimal) << c.text;
  }
}

}  // namespace

namespace {

// A parent of many ROMs is searched through sorted tables, not from end to
// end: the rule must give the same merge names. The parent's ROM i (in
// document order) is named n<19 - i> with CRC i mod 5, so each CRC's first
// ROM in document order has the greatest name of its group.
TEST(SoftwareListReader, MergeNamesFromAParentOfManyRoms) {
  // Two digits make the names sort as numbers do: n09 before n10, where n9 would come after it. A
  // negative n, met when the parent has only 5 ROMs, is below 10 too: -1 becomes 0-1, which no
  // parent ROM has in its name.
  auto two = [](int n) {
    std::string digits = std::to_string(n);
    if (n < 10) digits.insert(0, 1, '0');
    return digits;
  };
  // With 5 ROMs each CRC occurs once in the parent, so there is no second ROM to match by name;
  // with 16 or 17 the groups are uneven, and with 20 and 40 they hold four and eight ROMs each.
  for (int parentRoms : {5, 16, 17, 20, 40}) {
    SCOPED_TRACE(parentRoms);
    std::string xml = "<softwarelist><software name=\"c\" cloneof=\"p\"><part name=\"x\">"
                      "<dataarea name=\"d\">";
    for (int k = 0; k < 5; ++k) {
      // By the same name as the parent's second ROM of CRC k (when there is one).
      xml += "<rom name=\"n" + two(parentRoms - 1 - (k + 5)) + "\" crc=\"c" + std::to_string(k) +
             "\"/>";
      // No parent ROM has this name, so only the CRC can lead to a merge name. With 20 parent ROMs
      // and k = 2 the ROM above is n12, the parent's ROM 7, and keeps n12; other2 gets n17, the
      // parent's ROM 2.
      xml += "<rom name=\"other" + std::to_string(k) + "\" crc=\"c" + std::to_string(k) + "\"/>";
    }
    // The parent's CRCs run from c0 to c4, so c9 matches nothing and this ROM must stay without a
    // merge name.
    xml += "<rom name=\"none\" crc=\"c9\"/></dataarea></part></software>"
           "<software name=\"p\"><part name=\"x\"><dataarea name=\"d\">";
    for (int i = 0; i < parentRoms; ++i)
      xml += "<rom name=\"n" + two(parentRoms - 1 - i) + "\" crc=\"c" + std::to_string(i % 5) +
             "\"/>";
    xml += "</dataarea></part></software></softwarelist>";
    for (bool expatAlone : {false, true}) {
      Dat dat;
      XmlError error;
      ASSERT_EQ(expatAlone ? parseXmlListingExpat(dat, xml, error) : parseXmlListing(dat, xml, error),
                0);
      const Game* clone = findGameByName(dat, "c");
      ASSERT_NE(clone, nullptr);
      int checked = 0;
      for (const Rom& r : romsOf(dat, *clone)) {
        const std::string name(r.name), merge(r.merge);
        if (name == "none") {
          EXPECT_EQ(merge, "");
          continue;
        }
        // The records are in ROM order, not in the order written above, so k is read back from the
        // CRC text: c3 gives 3.
        const int k = r.crc[1] - '0';
        std::string firstOfCrc = two(parentRoms - 1 - k);
        firstOfCrc.insert(0, 1, 'n');
        // The match by name needs the parent to have a ROM k + 5, which of the sizes tried only 5
        // lacks.
        if (name.starts_with("other") || k + 5 >= parentRoms)
          EXPECT_EQ(merge, firstOfCrc) << name;  // no parent ROM of this name
        else
          EXPECT_EQ(merge, name);
        ++checked;
      }
      // Five CRCs with two ROMs each, the one named none left out; without this count a clone that
      // lost its ROMs would pass the loop unchecked.
      EXPECT_EQ(checked, 10);
      freeDat(dat);
    }
  }
}

}  // namespace
