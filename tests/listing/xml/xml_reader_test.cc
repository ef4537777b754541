// The XML reader on text held in memory: which elements and attributes
// become games and ROMs, how values are decoded, and the line and message
// of each malformed document. Each expectation is the loaded Dat written
// out one line per game and per ROM, after indexing (games by name, ROMs in
// ROM order).
#include "listing/xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/listing.h"
#include "listing/xml/dat_rom_lines.h"
#include "listing/dat/value_blocks.h"

namespace {

using xml_test::datRomLines;

// One row of the table below: label names the row in a failure message, xml is handed to
// parseXmlListing, and expected is compared with the text datRomLines makes of the result. Rows
// are filled by position, so the field order here must match the order inside the braces.
struct ReadCase {
  const char* label;
  std::string xml;
  // Starts with a line of counts. Each game follows as name|description|parent|parent description,
  // and each of its ROMs, indented by two blanks, as crc|name|merge|size. An absent value leaves
  // its place blank but keeps the bars, so a rom element with no attributes becomes two blanks and
  // three bars.
  std::string expected;
};

// The expected text is in index order, not document order. In the first row pacman lists crc
// c1e6ab10 before 2fc650bd, yet 2fc650bd comes first; among ROMs of one crc the name decides, so
// 1|a stands before 1|b. A game without cloneof is its own parent, and romof alone does not change
// that: g with romof bios gives g|G|g|G. A cloneof that names no game in the document keeps the
// name and leaves the parent description blank, as with q&b.
const ReadCase kReadCases[] = {
    {"MAME root with machine elements; all but name, merge, size and crc passed over",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE mame [\n<!ELEMENT mame (machine+)>\n]>\n"
     "<mame build=\"0.250\" debug=\"no\">\n"
     "  <machine name=\"pacman\" sourcefile=\"pacman.cpp\" romof=\"puckman\" cloneof=\"puckman\">\n"
     "    <description>Pac-Man (Midway)</description>\n"
     "    <year>1980</year>\n"
     "    <rom name=\"pacman.6e\" size=\"4096\" crc=\"c1e6ab10\" sha1=\"e87e059c\" "
     "region=\"maincpu\" offset=\"0\"/>\n"
     "    <rom name=\"pm1-1.7f\" merge=\"pm1-1.7f\" size=\"32\" crc=\"2fc650bd\"/>\n"
     "    <disk name=\"hdd\" sha1=\"0123\" region=\"ata\"/>\n"
     "    <sample name=\"fire\"/>\n"
     "    <device_ref name=\"z80\"/>\n"
     "    <chip type=\"cpu\" tag=\"maincpu\" name=\"Zilog Z80\" clock=\"3072000\"/>\n"
     "    <input players=\"2\"><control type=\"joy\" ways=\"4\"/></input>\n"
     "    <dipswitch name=\"Coinage\"><dipvalue name=\"Free Play\" value=\"0\"/></dipswitch>\n"
     "    <driver status=\"good\"/>\n"
     "  </machine>\n"
     "  <machine name=\"puckman\">\n"
     "    <description>PuckMan (Japan set 1)</description>\n"
     "    <rom name=\"pm1-1.7f\" size=\"32\" crc=\"2fc650bd\"/>\n"
     "  </machine>\n"
     "  <machine name=\"z80\" isdevice=\"yes\" runnable=\"no\">\n"
     "    <description>Zilog Z80</description>\n"
     "  </machine>\n"
     "</mame>\n",
     "games 3 roms 3 neogeo 0\n"
     "pacman|Pac-Man (Midway)|puckman|PuckMan (Japan set 1)\n"
     "  2fc650bd|pm1-1.7f|pm1-1.7f|32\n"
     "  c1e6ab10|pacman.6e||4096\n"
     "puckman|PuckMan (Japan set 1)|puckman|PuckMan (Japan set 1)\n"
     "  2fc650bd|pm1-1.7f||32\n"
     "z80|Zilog Z80|z80|Zilog Z80\n"},
    {"MAME root with game elements of older releases",
     "<mame build=\"0.106\">\n"
     "<game name=\"a\"><description>A</description><rom name=\"a1\" size=\"1\" crc=\"11111111\"/>"
     "</game>\n"
     "<game name=\"b\" cloneof=\"a\"><description>B</description></game>\n"
     "</mame>\n",
     "games 2 roms 1 neogeo 0\n"
     "a|A|a|A\n"
     "  11111111|a1||1\n"
     "b|B|a|A\n"},
    {"datafile root: the header and its description are passed over",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE datafile PUBLIC \"-//Romdelta//DTD Test//EN\" "
     "\"datafile.dtd\">\n"
     "<datafile>\n"
     "  <header><name>hdr</name><description>Header text</description>"
     "<settings forcenodump=\"ignore\"/></header>\n"
     "  <game name=\"g\" romof=\"bios\"><description>G</description>"
     "<rom name=\"g.1\" size=\"2\" crc=\"22222222\"/></game>\n"
     "</datafile>\n",
     "games 1 roms 1 neogeo 0\n"
     "g|G|g|G\n"
     "  22222222|g.1||2\n"},
    {"datafile root with machine elements",
     "<datafile><machine name=\"m\"><description>M</description>"
     "<rom name=\"m.1\" merge=\"x.1\" size=\"3\" crc=\"33333333\"/></machine></datafile>",
     "games 1 roms 1 neogeo 0\n"
     "m|M|m|M\n"
     "  33333333|m.1|x.1|3\n"},
    {"missing attributes and description stay empty; a rom without crc is kept",
     "<mame>\n"
     "<machine><rom/><rom name=\"nodump.bin\" size=\"512\" status=\"nodump\"/></machine>\n"
     "<machine name=\"n\"/>\n"
     "</mame>\n",
     "games 2 roms 2 neogeo 0\n"
     "|||\n"
     "  |||\n"
     "  |nodump.bin||512\n"
     "n||n|\n"},
    {"the size text is kept whole, however long",
     "<mame><machine name=\"s\"><rom name=\"big\" size=\"1234567890\" crc=\"44444444\"/>"
     "<rom name=\"eight\" size=\"12345678\" crc=\"55555555\"/></machine></mame>",
     "games 1 roms 2 neogeo 0\n"
     "s||s|\n"
     "  44444444|big||1234567890\n"
     "  55555555|eight||12345678\n"},
    {"entities, character references and CDATA are decoded",
     "<mame><machine name=\"q&amp;a\" cloneof=\"&#113;&#x26;b\">"
     "<description>Roddy &amp; Cathy &lt;&quot;&apos;&gt; &#233;<![CDATA[ <x>&amp;]]></description>"
     "<rom name=\"&#x41;&#66;.bin\" size=\"1\" crc=\"66666666\"/></machine></mame>",
     "games 1 roms 1 neogeo 0\n"
     "q&a|Roddy & Cathy <\"'> \xC3\xA9 <x>&amp;|q&b|\n"
     "  66666666|AB.bin||1\n"},
    {"blanks inside a description are kept; a later description replaces an earlier one",
     "<mame><machine name=\"d\"><description>first</description>"
     "<description>  two\n words </description></machine></mame>",
     "games 1 roms 0 neogeo 0\n"
     "d|  two\n words |d|  two\n words \n"},
    {"nested unknown elements are passed over with all they hold",
     "<mame>\n"
     "<rom name=\"stray\" crc=\"77777777\"/>\n"
     "<software><machine name=\"deep\"><rom name=\"deep.1\"/></machine></software>\n"
     "<machine name=\"k\">\n"
     "  <part><rom name=\"inner\" crc=\"88888888\"/><description>no</description></part>\n"
     "  <description>K <b>bold</b>text</description>\n"
     "  <rom name=\"k.1\" crc=\"99999999\"><rom name=\"inside a rom\"/></rom>\n"
     "</machine>\n"
     "</mame>\n",
     "games 1 roms 1 neogeo 0\n"
     "k|K text|k|K text\n"
     "  99999999|k.1||\n"},
    {"games keep document order among equal names; neogeo is counted",
     "<datafile>"
     "<game name=\"neogeo\"><rom name=\"sp-s2.sp1\" crc=\"9036d879\"/></game>"
     "<game name=\"x\"><description>first x</description></game>"
     "<game name=\"x\"><description>second x</description></game>"
     "<game name=\"a\"><rom name=\"b\" crc=\"1\"/><rom name=\"a\" crc=\"1\"/>"
     "<rom name=\"c\" crc=\"0\"/></game>"
     "</datafile>",
     "games 4 roms 4 neogeo 1\n"
     "a||a|\n"
     "  0|c||\n"
     "  1|a||\n"
     "  1|b||\n"
     "neogeo||neogeo|\n"
     "  9036d879|sp-s2.sp1||\n"
     "x|first x|x|first x\n"
     "x|second x|x|second x\n"},
    {"a byte-order mark and blanks before the declaration",
     "\xEF\xBB\xBF \t\r\n\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mame><machine name=\"b\"/>"
     "</mame>",
     "games 1 roms 0 neogeo 0\n"
     "b||b|\n"},
    {"a document in another declared encoding is decoded to UTF-8",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><mame><machine name=\"caf\xE9\"/></mame>",
     "games 1 roms 0 neogeo 0\n"
     "caf\xC3\xA9||caf\xC3\xA9|\n"},
};

TEST(XmlReader, BuildsGamesAndRoms) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.label);
    Dat dat;
    XmlError error;
    // ASSERT_EQ leaves the whole test function, so the first row that fails to load also ends the
    // rows after it; a wrong Dat on the next line only marks the test as failed and the loop goes
    // on.
    ASSERT_EQ(parseXmlListing(dat, c.xml, error), 0) << error.line << ": " << error.message;
    EXPECT_EQ(datRomLines(dat), c.expected);
  }
}

struct ErrorCase {
  const char* label;
  std::string xml;
  // Counted from 1 in the text as given, blank lines before the root included. A document cut off
  // after a newline fails on the line which that newline opens.
  long line;
  std::string message;
};

const ErrorCase kErrorCases[] = {
    {"mismatched end tag", "<mame>\n<machine name=\"a\">\n</game>\n</mame>\n", 3,
     "mismatched tag"},
    {"truncated inside a start tag", "<mame>\n<machine name=\"a\">\n<rom name=\"x\" si", 3,
     "unclosed token"},
    {"truncated after a start tag", "<mame>\n<machine name=\"a\">\n<rom name=\"x\"/>\n", 4,
     "no element found"},
    {"empty document", "", 1, "no element found"},
    {"only a byte-order mark and blank lines", "\xEF\xBB\xBF\n\n", 3, "no element found"},
    {"undefined entity", "<mame>\n<machine name=\"&bogus;\"/>\n</mame>", 2, "undefined entity"},
    {"invalid character reference", "<mame>\n\n<machine name=\"&#0;\"/></mame>", 3,
     "reference to invalid character number"},
    {"duplicate attribute", "<mame><machine\nname=\"a\" name=\"b\"/></mame>", 2,
     "duplicate attribute"},
    {"second root element", "<mame/>\n<mame/>\n", 2, "junk after document element"},
    {"stray ampersand", "<mame>\n<machine name=\"a & b\"/>\n</mame>", 2,
     "not well-formed (invalid token)"},
    {"blank lines before the error are counted, CR LF as one line",
     "\r\n\n\r<mame>\n<machine>\n</mame>\n", 6, "mismatched tag"},
    {"another kind of XML document", "<?xml version=\"1.0\"?>\n\n<catalog name=\"x\"/>", 3,
     "the root element is not <mame>, <datafile> or <softwarelist>"},
    {"several software lists in one file",
     "<softwarelists>\n<softwarelist name=\"a\">\n<software name=\"s\"/>\n</softwarelist>\n"
     "</softwarelists>\n",
     1, "the root element is not <mame>, <datafile> or <softwarelist>"},
};

TEST(XmlReader, MalformedDocumentsNameTheLine) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.label);
    Dat dat;
    XmlError error;
    ASSERT_EQ(parseXmlListing(dat, c.xml, error), 1);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(std::string(error.message), c.message);
    EXPECT_FALSE(error.noMemory);
    // A refused load must leave nothing behind. In the first row machine a is already open when
    // the wrong end tag is met, and in the row truncated after a start tag one of its ROMs has
    // been read too, so the reader has to drop what it had gathered, stored values included.
    EXPECT_TRUE(dat.games.empty());
    EXPECT_TRUE(dat.roms.empty());
    EXPECT_TRUE(dat.valueBlocks.empty());
  }
}

// Values longer than a storage block, and enough values to fill several
// blocks, come back whole, and the values stored before and after them
// stay intact. The long description reaches the reader in several pieces.
TEST(XmlReader, ValuesOfAnyLength) {
  // Three blocks and 17 bytes, read as an attribute value; the text below, two and a half blocks
  // and 3 bytes, is read as element content. So both ways in which a value arrives are tried with
  // one that cannot fit in a single block.
  const std::string longName(3 * kValueBlockBytes + 17, 'n');
  const std::string longText(5 * kValueBlockBytes / 2 + 3, 't');
  std::string xml = "<mame>\n<machine name=\"a\"><description>A</description></machine>\n";
  xml += "<machine name=\"b\"><description>" + longText + "</description><rom name=\"" +
         longName + "\" size=\"1\" crc=\"12345678\"/></machine>\n";
  std::string expected;
  const int kMany = 40000;
  for (int i = 0; i < kMany; ++i) {
    // Adding 100000 gives each number six digits, from c100000 to c139999, so text order is number
    // order and expected can grow in document order; with plain i, c10 would sort before c2. The
    // names a and b sort before all of these.
    std::string name = std::string(1, 'c') + std::to_string(100000 + i);
    std::string desc = std::string(30, 'd') + std::to_string(i);
    xml += "<machine name=\"" + name + "\"><description>" + desc +
           "</description><rom name=\"r\" crc=\"0\"/></machine>\n";
    expected += name + "|" + desc + "|" + name + "|" + desc + "\n  0|r||\n";
  }
  xml += "</mame>\n";
  // The loop's games are joined by a and b, but its ROMs by only one, since a has none: 40002
  // games and 40001 ROMs. The right side is worked out from the old expected before the
  // assignment, which puts the counts, a and b in front of the loop's lines.
  expected = "games " + std::to_string(kMany + 2) + " roms " + std::to_string(kMany + 1) +
             " neogeo 0\na|A|a|A\nb|" + longText + "|b|" + longText + "\n  12345678|" +
             longName + "||1\n" + expected;
  Dat dat;
  XmlError error;
  ASSERT_EQ(parseXmlListing(dat, xml, error), 0) << error.line << ": " << error.message;
  // Compared inside EXPECT_TRUE, so a mismatch prints only the condition; EXPECT_EQ would print
  // both strings, each over three megabytes long.
  EXPECT_TRUE(datRomLines(dat) == expected);
  EXPECT_GT(dat.valueBlocks.size(), 3u);
}

// The Dat read from XML is the one read from the same listing as listinfo
// text: the same games, ROM runs, signatures and counts.
TEST(XmlReader, SameDatAsTheListinfoText) {
  const std::string listinfo =
      "game (\n\tname neogeo\n\tdescription \"Neo-Geo\"\n"
      "\trom ( name sp-s2.sp1 size 131072 crc 9036d879 )\n"
      "\trom ( name sm1.sm1 size 131072 crc 94416d67 )\n)\n\n"
      "game (\n\tname kof98\n\tdescription \"The King of Fighters '98\"\n\tromof neogeo\n"
      "\trom ( name 242-p1.p1 size 2097152 crc 8893df89 )\n"
      "\trom ( name sp-s2.sp1 merge sp-s2.sp1 size 131072 crc 9036d879 )\n)\n\n"
      "game (\n\tname kof98a\n\tdescription \"The King of Fighters '98 (alt)\"\n"
      "\tcloneof kof98\n\tromof kof98\n"
      "\trom ( name 242-p1.p1 merge 242-p1.p1 size 2097152 crc 8893df89 )\n"
      "\trom ( name 242-ep1.p1 size 524288 crc 3f74a000 )\n"
      "\trom ( name nodump.bin size 4096 )\n)\n";
  // The same listing, with differences that must not change the result: isbios and status are
  // attributes that the text form lacks, and the apostrophe is written as a reference in kof98 but
  // raw in kof98a.
  const std::string xml =
      "<datafile>\n"
      "<game name=\"neogeo\" isbios=\"yes\"><description>Neo-Geo</description>"
      "<rom name=\"sp-s2.sp1\" size=\"131072\" crc=\"9036d879\"/>"
      "<rom name=\"sm1.sm1\" size=\"131072\" crc=\"94416d67\"/></game>\n"
      "<game name=\"kof98\" romof=\"neogeo\"><description>The King of Fighters &apos;98"
      "</description><rom name=\"242-p1.p1\" size=\"2097152\" crc=\"8893df89\"/>"
      "<rom name=\"sp-s2.sp1\" merge=\"sp-s2.sp1\" size=\"131072\" crc=\"9036d879\"/></game>\n"
      "<game name=\"kof98a\" cloneof=\"kof98\" romof=\"kof98\">"
      "<description>The King of Fighters '98 (alt)</description>"
      "<rom name=\"242-p1.p1\" merge=\"242-p1.p1\" size=\"2097152\" crc=\"8893df89\"/>"
      "<rom name=\"242-ep1.p1\" size=\"524288\" crc=\"3f74a000\"/>"
      "<rom name=\"nodump.bin\" size=\"4096\" status=\"nodump\"/></game>\n"
      "</datafile>\n";
  Dat fromText, fromXml;
  parseListing(fromText, listinfo);
  XmlError error;
  ASSERT_EQ(parseXmlListing(fromXml, xml, error), 0) << error.line << ": " << error.message;
  EXPECT_EQ(datRomLines(fromXml), datRomLines(fromText));
  // The loop below indexes both Dats up to the count of fromXml, so with unequal counts it could
  // run past the end of fromText; ASSERT_EQ stops the test before that. The loop also relies on
  // each signatureIndex holding an entry for each game.
  ASSERT_EQ(fromXml.games.size(), fromText.games.size());
  for (size_t i = 0; i < fromXml.games.size(); ++i) {
    // Signatures are not part of the lines compared above, and neither is the order of the
    // signature index, so both are checked here.
    EXPECT_EQ(fromXml.games[i].signature, fromText.games[i].signature) << i;
    EXPECT_EQ(fromXml.signatureIndex[i].game, fromText.signatureIndex[i].game) << i;
  }
  // This crc belongs to 242-ep1.p1 of kof98a alone, so finding it shows that the ROM index was
  // filled from the XML.
  EXPECT_TRUE(hasRomCrc(fromXml.romIndex, "3f74a000"));
  EXPECT_TRUE(hasRomCrc(fromXml.romIndex, ""));
}

}  // namespace
