// The XML fast path against expat alone. For each document of the common
// subset the fast path must finish and build the very Dat that expat
// builds, whatever the chunk size (7 bytes makes most constructs span
// chunks). For each unusual or malformed document it must give up, and
// the reader as a whole (fast path, then expat) must then give exactly
// expat's Dat or expat's error line and message.
#include "listing/xml/xml_fast_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "listing/listing.h"
#include "listing/xml/xml_reader.h"
#include "listing/xml/xml_source.h"
#include "listing/xml/xml_test_documents.h"
#include "test_support.h"

namespace {

using namespace xml_test;

FastScanResult scanFast(Dat& dat, const std::string& xml, size_t chunk) {
  XmlSource source;
  source.memory = xml;
  return scanXmlFast(dat, source, chunk);
}

std::string expatDat(const std::string& xml) {
  Dat dat;
  XmlError error;
  if (parseXmlListingExpat(dat, xml, error) != 0)
    return "error line " + std::to_string(error.line) + ": " + error.message;
  std::string s = describeDat(dat);
  freeDat(dat);
  return s;
}

std::string wholeReaderDat(const std::string& xml) {
  Dat dat;
  XmlError error;
  if (parseXmlListing(dat, xml, error) != 0)
    return "error line " + std::to_string(error.line) + ": " + error.message;
  std::string s = describeDat(dat);
  freeDat(dat);
  return s;
}

const size_t kChunkSizes[] = {1, 7, 64, kFastScanChunkBytes};

TEST(XmlFastScan, BuildsTheDatExpatBuilds) {
  for (const Doc& doc : kAccepted) {
    std::string expected = expatDat(doc.xml);
    ASSERT_EQ(expected.find("error"), std::string::npos) << doc.label << ": " << expected;
    for (size_t chunk : kChunkSizes) {
      SCOPED_TRACE(std::string(doc.label) + ", chunk " + std::to_string(chunk));
      Dat dat;
      ASSERT_EQ(scanFast(dat, doc.xml, chunk), FastScanResult::kDone);
      EXPECT_EQ(describeDat(dat), expected);
      freeDat(dat);
    }
    EXPECT_EQ(wholeReaderDat(doc.xml), expected) << doc.label;
  }
}

// The values that the fast path decodes, spelled out by hand.
TEST(XmlFastScan, DecodesReferencesAndLineEnds) {
  Dat dat;
  ASSERT_EQ(scanFast(dat, kAccepted[2].xml, 7), FastScanResult::kDone);
  ASSERT_EQ(dat.games.size(), 1u);
  EXPECT_EQ(dat.games[0].name, "q&a<");
  EXPECT_EQ(dat.games[0].parentName, "q&'");
  EXPECT_EQ(dat.games[0].description, "R & C <\"'> \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "A");
  ASSERT_EQ(dat.roms.size(), 1u);
  EXPECT_EQ(dat.roms[0].name, "AB.bin");
  EXPECT_EQ(dat.roms[0].merge, "AB.bin");
  EXPECT_EQ(dat.roms[0].size, "123");
  EXPECT_EQ(dat.roms[0].crc, "abc");
  freeDat(dat);
  ASSERT_EQ(scanFast(dat, kAccepted[5].xml, 7), FastScanResult::kDone);
  EXPECT_EQ(dat.games[0].description, "a\nb\nc\n\n\nd\r\ne\n");
  freeDat(dat);
}

TEST(XmlFastScan, GivesUpAndExpatDecides) {
  for (const Doc& doc : kGivenUp) {
    std::string xml = doc.xml;
    if (std::string(doc.label) == "depth beyond the stack") {
      xml = "<mame>";
      for (int i = 0; i < 300; ++i) xml += "<e>";
      for (int i = 0; i < 300; ++i) xml += "</e>";
      xml += "</mame>";
    }
    for (size_t chunk : kChunkSizes) {
      SCOPED_TRACE(std::string(doc.label) + ", chunk " + std::to_string(chunk));
      Dat dat;
      EXPECT_EQ(scanFast(dat, xml, chunk), FastScanResult::kGiveUp);
      EXPECT_TRUE(dat.games.empty() && dat.roms.empty() && dat.valueBlocks.empty());
    }
    EXPECT_EQ(wholeReaderDat(xml), expatDat(xml)) << doc.label;
  }
}

// Expat accepts these and builds values that a plain reading of the bytes
// would miss; the reader gives expat's Dat, the one of the same content
// written out plainly.
TEST(XmlFastScan, WellFormedDocumentsLeftToExpatKeepExpatsValues) {
  const struct {
    const char* label;
    std::string given;
    std::string plain;
  } kCases[] = {
      {"a default crc from the subset",
       "<!DOCTYPE mame [<!ATTLIST rom crc CDATA \"00000000\">]>"
       "<mame><machine name=\"m\"><rom name=\"r\"/></machine></mame>",
       "<mame><machine name=\"m\"><rom name=\"r\" crc=\"00000000\"/></machine></mame>"},
      {"a default cloneofid from the subset",
       "<!DOCTYPE datafile [<!ATTLIST game cloneofid CDATA \"1\">]>"
       "<datafile><game name=\"a\" id=\"1\"/><game name=\"b\" id=\"2\"/></datafile>",
       "<datafile><game name=\"a\" id=\"1\" cloneofid=\"1\"/>"
       "<game name=\"b\" id=\"2\" cloneofid=\"1\"/></datafile>"},
      {"raw tab and CR LF in a value become spaces",
       "<mame><machine name=\"a\tb\r\nc\"/></mame>", "<mame><machine name=\"a b c\"/></mame>"},
      {"a declared entity",
       "<!DOCTYPE mame [<!ENTITY e \"E\">]><mame><machine name=\"x&e;\"/></mame>",
       "<mame><machine name=\"xE\"/></mame>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Dat dat;
    EXPECT_EQ(scanFast(dat, c.given, 7), FastScanResult::kGiveUp);
    ASSERT_EQ(scanFast(dat, c.plain, 7), FastScanResult::kDone);
    freeDat(dat);
    EXPECT_EQ(wholeReaderDat(c.given), wholeReaderDat(c.plain));
  }
}

// A long prolog is left to expat (so that feeding it stays linear); a long
// construct in the body is not.
TEST(XmlFastScan, LongPrologGivesUpLongBodyConstructDoesNot) {
  const std::string body = "<mame><machine name=\"m\"/></mame>";
  std::string prolog = "<!--" + std::string(size_t{5} << 20, 'c') + "-->";
  Dat dat;
  EXPECT_EQ(scanFast(dat, prolog + body, kFastScanChunkBytes), FastScanResult::kGiveUp);
  EXPECT_EQ(wholeReaderDat(prolog + body), expatDat(body));
  std::string longValue = "<mame><machine name=\"" + std::string(size_t{20} << 20, 'n') +
                          "\"/><!--" + std::string(size_t{20} << 20, 'c') + "--></mame>";
  ASSERT_EQ(scanFast(dat, longValue, 4096), FastScanResult::kDone);
  EXPECT_EQ(dat.games.size(), 1u);
  EXPECT_EQ(dat.games[0].name.size(), size_t{20} << 20);
  freeDat(dat);
}

// From a file, a document given up late (its last ROM name holds a tab)
// is read again by expat from the start: byte-order mark and blank lines
// before it, games already scanned dropped. A malformed one keeps expat's
// line, which counts those blank lines.
TEST(XmlFastScan, FromAFileExpatReadsAgainWhatTheFastPathGivesUp) {
  ScopedTempDir dir;
  const std::string body =
      "<mame><machine name=\"a\"><description>A</description><rom name=\"a1\" crc=\"1\"/>"
      "</machine>\n<machine name=\"b\"><rom name=\"b\t1\" crc=\"2\"/></machine></mame>\n";
  const std::string xml = "\xEF\xBB\xBF\n\r\n" + body;
  const std::string path = dir.path + "/late.xml";
  writeFile(path, xml);
  Dat dat;
  ASSERT_EQ(initDat(dat, path), 0);
  testing::internal::CaptureStdout();
  ASSERT_EQ(loadDat(dat), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading " + path + "... 2 games (2 ROMs)\n");
  std::string loaded = describeDat(dat);
  freeDat(dat);
  EXPECT_EQ(loaded, expatDat(xml));
  EXPECT_NE(loaded.find("|b 1|"), std::string::npos) << loaded;  // the tab made a space

  const std::string broken = "\n\n" + body + "<extra/>";
  writeFile(path, broken);
  ASSERT_EQ(initDat(dat, path), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(loadDat(dat), 1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Loading " + path + "...\nError reading " + path +
                     ": line 5: junk after document element\n");
  EXPECT_EQ(expatDat(broken), "error line 5: junk after document element");
}

}  // namespace
