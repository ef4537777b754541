// The built program on XML listings that come decompressed: parsed as
// they arrive, so that an XML listing many times the size of what the
// process may hold loads from a ZIP and a gzip file under an address-space
// limit; and one whose fast path gives up far into the listing is read
// again from its start (decompressed again) with the plain file's report.
#include <gtest/gtest.h>

#include <string>

#include "archive_maker.h"
#include "child_process.h"
#include "listing/dat/dat.h"
#include "listing/xml/xml_fast_scan.h"
#include "listing/xml/xml_source.h"
#include "test_support.h"

namespace {

const std::string kBanner =
    "===============================================================================\n"
    "Romdelta v1.0 (15 April 2000)\n"
    "Written by the Romdelta developers\n"
    "===============================================================================\n";

// A MAME listing of `games` games of two ROMs each, `beforeLast` before
// the last game, and `padding` copies of a comment line after each.
std::string mameXml(int games, const std::string& beforeLast, size_t padding, int crcBase) {
  std::string comments;
  for (size_t i = 0; i < padding; ++i) comments += "\t<!-- room for the notes of a later release -->\n";
  std::string xml = "<?xml version=\"1.0\"?>\n<mame build=\"test\">\n";
  for (int g = 0; g < games; ++g) {
    char crc[2][9];
    std::snprintf(crc[0], sizeof crc[0], "%08x", crcBase + 2 * g);
    std::snprintf(crc[1], sizeof crc[1], "%08x", crcBase + 2 * g + 1);
    if (g + 1 == games) xml += beforeLast;
    xml += "\t<machine name=\"game" + std::to_string(g) + "\">\n\t\t<description>Game " +
           std::to_string(g) + "</description>\n\t\t<rom name=\"a.bin\" size=\"1024\" crc=\"" + crc[0] +
           "\"/>\n\t\t<rom name=\"b.bin\" size=\"2048\" crc=\"" + crc[1] + "\"/>\n\t</machine>\n" + comments;
  }
  return xml + "</mame>\n";
}

TEST(StreamedListing, AFastPathGivingUpLateReadsTheListingAgain) {
  ScopedTempDir dir;
  // A processing instruction whose target starts with "xml": the fast path
  // gives up on it and expat reads the whole again, from far past what
  // the ring keeps.
  const std::string oldXml = mameXml(40000, "\t<?xml-note late?>\n", 0, 0x1000);
  const std::string newXml = mameXml(40001, "\t<?xml-note late?>\n", 0, 0x1000);
  ASSERT_GT(oldXml.size(), size_t{3} << 20);
  {
    Dat dat;
    ByteSource source;
    memorySource(source, oldXml);
    EXPECT_EQ(scanXmlFast(dat, source, kFastScanChunkBytes), FastScanResult::kGiveUp);
  }
  writeFile(dir.path + "/old.xml", oldXml);
  writeFile(dir.path + "/new.xml", newXml);
  writeFile(dir.path + "/old.xml.zip", packOne(Packing::kZip, "old.xml", oldXml));
  writeFile(dir.path + "/new.xml.gz", packOne(Packing::kGz, "new.xml", newXml));
  RunResult plain = runRomdelta({"-v", "old.xml", "new.xml"}, dir.path);
  ASSERT_EQ(plain.status, 0) << plain.out;
  const std::string plainLog = readText(dir.path + "/romdelta.log");
  RunResult packed = runRomdelta({"-v", "old.xml.zip", "new.xml.gz"}, dir.path);
  EXPECT_EQ(packed.status, 0);
  EXPECT_EQ(packed.out, kBanner + "Loading old.xml.zip... 40000 games (80000 ROMs)\n" +
                            "Loading new.xml.gz... 40001 games (80002 ROMs)\n" +
                            "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(dir.path + "/romdelta.log"), plainLog);
  EXPECT_NE(plainLog.find("game40000"), std::string::npos);
}

TEST(StreamedListing, AnXmlListingLargerThanTheProcessMayHoldLoadsFromAnArchive) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "no address-space limit can be set for a child on this platform";
  if (underAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than any limit";
  ScopedTempDir dir;
  // 300 games, each followed by a megabyte of comments: about 290 MiB,
  // where the process may take 200 MiB.
  const std::string oldXml = mameXml(300, "", 21000, 0x1000);
  const std::string newXml = mameXml(299, "", 0, 0x1000);
  ASSERT_GT(oldXml.size(), size_t{280} << 20);
  writeFile(dir.path + "/old.zip", pack(Packing::kZip, {{"old.xml", oldXml, false}}, "zip:compression-level=1"));
  writeFile(dir.path + "/old.gz", packOne(Packing::kGz, "old.xml", oldXml));
  writeFile(dir.path + "/new.xml", newXml);
  for (const char* old : {"old.zip", "old.gz"}) {
    SCOPED_TRACE(old);
    RunResult r = runRomdeltaLimited({old, "new.xml"}, dir.path, size_t{200} << 20);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + "Loading " + old + "... 300 games (600 ROMs)\n" +
                         "Loading new.xml... 299 games (598 ROMs)\n" +
                         "\nReport has been written to romdelta.log\n");
  }
}

}  // namespace
