// Disks in XML listings: which <disk> elements become a game's disks and
// with what, in MAME's form and the datafile form, read by the fast path
// and by expat alone (the two must build the same Dat), and the listinfo
// text of the same content giving the same Dat. Each expectation is the
// Dat written out by hand (format in dat_text.h).
#include <gtest/gtest.h>

#include <string>

#include "listing/dat_text.h"
#include "listing/xml/xml_reader.h"

namespace {

struct DiskCase {
  const char* label;
  std::string xml;
  std::string dat;
};

const DiskCase kCases[] = {
    {"MAME disks: name, sha1 and merge kept, other attributes passed over, disk order",
     "<mame build=\"0.251\">\n"
     "  <machine name=\"kinst\">\n"
     "    <description>Killer Instinct</description>\n"
     "    <rom name=\"k.u98\" size=\"524288\" crc=\"12345678\"/>\n"
     "    <disk name=\"kinst\" sha1=\"81D8E3F0C8D7F1C5E0B4A1A6F1C3E1F0A0B0C0D0\" region=\"ata\" "
     "index=\"0\" writable=\"no\"/>\n"
     "    <disk name=\"bios\" merge=\"bios\" sha1=\"00ff\" region=\"cd\"/>\n"
     "  </machine>\n"
     "  <machine name=\"kinst2\" cloneof=\"kinst\">\n"
     "    <disk name=\"kinst2\" status=\"nodump\" region=\"ata\"/>\n"
     "  </machine>\n"
     "</mame>\n",
     "2 games 1 roms\n"
     "kinst|Killer Instinct|kinst|Killer Instinct|0+1\n"
     "  12345678|k.u98||524288\n"
     "  disk bios|00ff|bios\n"
     "  disk kinst|81D8E3F0C8D7F1C5E0B4A1A6F1C3E1F0A0B0C0D0|\n"
     "kinst2||kinst|Killer Instinct|1+0\n"
     "  disk kinst2||\n"},
    {"datafile disks with entities; disks outside a game or deeper down are passed over",
     "<?xml version=\"1.0\"?>\n"
     "<datafile>\n"
     "  <header><name>x</name><disk name=\"not\" sha1=\"1\"/></header>\n"
     "  <disk name=\"stray\" sha1=\"2\"/>\n"
     "  <game name=\"g\">\n"
     "    <description>G &amp; co</description>\n"
     "    <disk name=\"a&amp;b\" sha1=\"ab\"/>\n"
     "    <part><disk name=\"deep\" sha1=\"3\"/></part>\n"
     "  </game>\n"
     "</datafile>\n",
     "1 games 0 roms\n"
     "g|G & co|g|G & co|0+0\n"
     "  disk a&b|ab|\n"},
};

TEST(XmlDisks, FastPathAndExpatBuildTheDisks) {
  for (const DiskCase& c : kCases) {
    SCOPED_TRACE(c.label);
    Dat fast, expat;
    XmlError error;
    ASSERT_EQ(parseXmlListing(fast, c.xml, error), 0) << error.line << ": " << error.message;
    EXPECT_EQ(datBreaches(fast), "");
    EXPECT_EQ(showDat(fast), c.dat);
    ASSERT_EQ(parseXmlListingExpat(expat, c.xml, error), 0) << error.line << ": " << error.message;
    EXPECT_EQ(showDat(expat), c.dat);
    // Every construct split by the end of a small buffer and chunk.
    for (size_t size : {size_t{16}, size_t{37}}) {
      Dat small;
      XmlChunkSizes sizes;
      sizes.fastBuffer = size;
      sizes.expatChunk = size;
      ASSERT_EQ(parseXmlListing(small, c.xml, error, sizes), 0) << size;
      EXPECT_EQ(showDat(small), c.dat) << size;
    }
  }
}

TEST(XmlDisks, SameDisksAsTheListinfoText) {
  const std::string xml = kCases[0].xml;
  const std::string listinfo =
      "game (\n\tname kinst\n\tdescription \"Killer Instinct\"\n"
      "\trom ( name k.u98 size 524288 crc 12345678 )\n"
      "\tdisk ( name kinst sha1 81D8E3F0C8D7F1C5E0B4A1A6F1C3E1F0A0B0C0D0 )\n"
      "\tdisk ( name bios merge bios sha1 00ff )\n)\n\n"
      "game (\n\tname kinst2\n\tcloneof kinst\n\tdisk ( name kinst2 )\n)\n";
  EXPECT_EQ(parsedText(listinfo), kCases[0].dat);
  Dat dat;
  XmlError error;
  ASSERT_EQ(parseXmlListing(dat, xml, error), 0);
  // The index finds a SHA1 in either case and never an empty one.
  EXPECT_TRUE(hasDiskSha1(dat.diskIndex, "81d8e3f0c8d7f1c5e0b4a1a6f1c3e1f0a0b0c0d0"));
  EXPECT_TRUE(hasDiskSha1(dat.diskIndex, "00FF"));
  EXPECT_FALSE(hasDiskSha1(dat.diskIndex, "00f"));
  EXPECT_FALSE(hasDiskSha1(dat.diskIndex, ""));
}

}  // namespace
