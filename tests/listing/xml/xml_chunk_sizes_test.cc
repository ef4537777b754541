// The XML reader at every buffer and chunk size: for each test document,
// expat fed in chunks of a few bytes, the whole reader (fast path, then
// expat) with buffers of a few bytes, and the reader of a file, from a
// regular file and as a stream read once (the path of a pipe, where expat
// reads the file chunk after chunk), must give the Dat, or the error line
// and message, that expat gives when fed the document in one piece. With
// sizes down to a single byte, every construct meets the end of a buffer
// somewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "listing/listing_format.h"
#include "listing/xml/xml_reader.h"
#include "listing/xml/xml_test_documents.h"
#include "test_support.h"

namespace {

using namespace xml_test;

const size_t kSizes[] = {1, 2, 3, 5, 8, 13, 64, 1000};

XmlChunkSizes fixedSizes(size_t n) {
  XmlChunkSizes sizes;
  sizes.fastBuffer = n;
  sizes.expatChunk = n;
  sizes.expatMaxChunk = n;
  return sizes;
}

std::string shown(int failed, Dat& dat, const XmlError& error) {
  if (failed) return "error line " + std::to_string(error.line) + ": " + error.message;
  std::string s = describeDat(dat);
  freeDat(dat);
  return s;
}

std::string expatAlone(const std::string& xml, const XmlChunkSizes& sizes) {
  Dat dat;
  XmlError error;
  return shown(parseXmlListingExpat(dat, xml, error, sizes), dat, error);
}

std::string wholeReader(const std::string& xml, const XmlChunkSizes& sizes) {
  Dat dat;
  XmlError error;
  return shown(parseXmlListing(dat, xml, error, sizes), dat, error);
}

// The reader of a file: its start told as loadDat tells it, then the rest.
std::string fileReader(const std::string& path, bool rereadable, const XmlChunkSizes& sizes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "cannot open";
  std::string start;
  if (readListingStart(f, start) != ListingFormat::kXml) {
    std::fclose(f);
    return "not XML";
  }
  Dat dat;
  XmlError error;
  const int failed = readXmlListing(dat, f, rereadable, start, error, sizes);
  std::fclose(f);
  if (failed && error.readError) return "read error";
  return shown(failed, dat, error);
}

std::vector<Doc> everyDocument() {
  std::vector<Doc> docs(std::begin(kAccepted), std::end(kAccepted));
  for (const Doc& doc : kGivenUp) docs.push_back({doc.label, givenUpText(doc)});
  // Blank lines and a byte-order mark before the document, and a document
  // that is not XML at its first "<": lines counted across the chunks.
  docs.push_back({"blank lines before a malformed document",
                  "\xEF\xBB\xBF\n\r\n\r<mame>\n<machine name=\"a\">\n</game>"});
  return docs;
}

}  // namespace

TEST(XmlChunkSizes, EveryReaderGivesExpatsDatAtEverySize) {
  ScopedTempDir dir;
  const std::string path = dir.path + "/doc.xml";
  for (const Doc& doc : everyDocument()) {
    if (doc.xml.empty() || doc.xml.size() > 20000) continue;
    const std::string expected = expatAlone(doc.xml, XmlChunkSizes());
    writeFile(path, doc.xml);
    EXPECT_EQ(fileReader(path, true, XmlChunkSizes()), expected) << doc.label;
    for (size_t n : kSizes) {
      SCOPED_TRACE(std::string(doc.label) + ", size " + std::to_string(n));
      const XmlChunkSizes sizes = fixedSizes(n);
      EXPECT_EQ(expatAlone(doc.xml, sizes), expected);
      EXPECT_EQ(wholeReader(doc.xml, sizes), expected);
      EXPECT_EQ(fileReader(path, true, sizes), expected);
      EXPECT_EQ(fileReader(path, false, sizes), expected);
    }
  }
}

// Chunks that grow with what has been fed: from a few bytes up to a
// quarter of the document, never more than the largest allowed.
TEST(XmlChunkSizes, GrowingChunksGiveTheSameDat) {
  std::string xml = "<datafile>\n";
  for (int g = 0; g < 300; ++g)
    xml += "<game name=\"g" + std::to_string(g) + "\"><description>G &amp; " + std::to_string(g) +
           "</description><rom name=\"r\" size=\"1\" crc=\"" + std::to_string(10000000 + g) +
           "\"/></game>\n";
  xml += "</datafile>\n";
  ScopedTempDir dir;
  const std::string path = dir.path + "/growing.xml";
  writeFile(path, xml);
  const std::string expected = expatAlone(xml, XmlChunkSizes());
  ASSERT_EQ(expected.find("error"), std::string::npos) << expected;
  for (size_t n : {size_t{1}, size_t{4}, size_t{100}}) {
    SCOPED_TRACE(n);
    XmlChunkSizes sizes;
    sizes.expatChunk = n;
    sizes.expatMaxChunk = 4096;
    EXPECT_EQ(expatAlone(xml, sizes), expected);
    EXPECT_EQ(fileReader(path, false, sizes), expected);
  }
}
