// The benchmark's listing generator: the same options give the same bytes,
// another seed gives another pair, the summary it prints matches what the
// listing holds, its listinfo and XML forms of one release hold the
// same games and ROMs, and its RomCenter form gives the same reports. The XML is read here by a small scan that relies on
// the generator's own fixed attribute order; it is no XML reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "test_support.h"

namespace {

#ifdef ROMDELTA_GEN_EXE

// These tests run the generator as a child process, read back the files it wrote and compare forms
// of one pair. Each run puts the pair in the stem's .old and .new files and its printed summary in
// the stem's .out file, so runs that share a folder need stems of their own. Two readers, one
// through the program's own parser and one through a plain text scan, turn a listing into the same
// sorted lines, which makes listinfo and XML comparable. The RomCenter and plain forms are
// compared one step later, by the reports the program writes for them.
int generate(const std::string& dir, std::vector<std::string> options, const std::string& stem) {
  for (const char* side : {"old", "new"}) {
    options.push_back(std::string("--out-") + side);
    options.push_back(dir + "/" + stem + "." + side);
  }
  return runProgram(ROMDELTA_GEN_EXE, options, dir + "/" + stem + ".out");
}

// One line per game ("G name|description|parent") and per ROM ("R game|
// name|merge|size|crc"), sorted.
std::vector<std::string> contentOfListinfo(const std::string& text) {
  Dat dat;
  parseListing(dat, text);
  std::vector<std::string> lines;
  for (const Game& g : dat.games) {
    lines.push_back("G " + std::string(g.name) + "|" + std::string(g.description) + "|" +
                    std::string(g.parentName));
    for (const Rom& r : romsOf(dat, g))
      lines.push_back("R " + std::string(g.name) + "|" + std::string(r.name) + "|" +
                      std::string(r.merge) + "|" + std::string(r.size) + "|" + std::string(r.crc));
  }
  // Sorting takes the order of games and ROMs out of the comparison. Duplicates stay, so a ROM
  // listed twice in one form and once in the other still shows as a difference.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Decodes in a single pass and never looks again at what it has written: "&amp;lt;" becomes
// "&lt;", not "<". An entity outside the table is copied through unchanged.
std::string decodeEntities(std::string text) {
  const std::pair<const char*, char> entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : entities) {
      const std::string e = entity;
      if (text.compare(i, e.size(), e) == 0) {
        out += c;
        i += e.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The value of attribute key in the tag text, or "".
std::string attribute(const std::string& tag, const std::string& key) {
  // The leading space makes the key match as a whole attribute name, not as the tail of a longer
  // one. The search for the closing quote relies on quotes inside values being written as &quot;.
  const std::string marker = " " + key + "=\"";
  const size_t at = tag.find(marker);
  if (at == std::string::npos) return "";
  const size_t from = at + marker.size();
  return decodeEntities(tag.substr(from, tag.find('"', from) - from));
}

std::vector<std::string> contentOfXml(const std::string& xml) {
  std::vector<std::string> lines;
  for (size_t at = xml.find("<machine "); at != std::string::npos; at = xml.find("<machine ", at + 1)) {
    // The tag ends at the first '>', so a '>' inside an attribute value has to be written as &gt;.
    const std::string tag = xml.substr(at, xml.find('>', at) - at);
    const std::string name = attribute(tag, "name");
    // A machine without cloneof counts as its own parent, which has to agree with the parentName
    // that the parser gives such a game.
    const std::string parent = tag.find(" cloneof=") != std::string::npos ? attribute(tag, "cloneof") : name;
    const size_t end = xml.find("</machine>", at);
    // 13 is the length of "<description>", so d is where the text starts.
    const size_t d = xml.find("<description>", at) + 13;
    lines.push_back("G " + name + "|" + decodeEntities(xml.substr(d, xml.find("</description>", d) - d)) +
                    "|" + parent);
    // The bound at this machine's closing tag keeps out the ROMs of later machines. When no ROM is
    // left, find gives npos, the largest size_t, which ends the loop too.
    for (size_t r = xml.find("<rom ", at); r < end; r = xml.find("<rom ", r + 1)) {
      const std::string rom = xml.substr(r, xml.find("/>", r) - r);
      lines.push_back("R " + name + "|" + attribute(rom, "name") + "|" + attribute(rom, "merge") + "|" +
                      attribute(rom, "size").substr(0, 8) + "|" + attribute(rom, "crc"));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(Generator, SameOptionsSameBytesOtherSeedOtherPair) {
  ScopedTempDir dir;
  ASSERT_EQ(generate(dir.path, {"--games", "400", "--seed", "3"}, "a"), 0);
  ASSERT_EQ(generate(dir.path, {"--games", "400", "--seed", "3"}, "b"), 0);
  ASSERT_EQ(generate(dir.path, {"--games", "400", "--seed", "4"}, "c"), 0);
  for (const char* side : {".old", ".new"}) {
    EXPECT_EQ(readFile(dir.path + "/a" + side), readFile(dir.path + "/b" + side)) << side;
    EXPECT_NE(readFile(dir.path + "/a" + side), readFile(dir.path + "/c" + side)) << side;
  }
  // A pair with equal sides would leave nothing to compare.
  EXPECT_NE(readFile(dir.path + "/a.old"), readFile(dir.path + "/a.new"));
}

TEST(Generator, SummaryMatchesTheListings) {
  ScopedTempDir dir;
  ASSERT_EQ(generate(dir.path, {"--games", "1500", "--seed", "9"}, "g"), 0);
  const std::string summary = readFile(dir.path + "/g.out");
  for (const char* side : {"old", "new"}) {
    SCOPED_TRACE(side);
    Dat dat;
    parseListing(dat, readFile(dir.path + "/g." + side));
    const std::string expected = std::string(side) + ": " + std::to_string(dat.gameCount) + " games";
    EXPECT_NE(summary.find(expected), std::string::npos) << summary;
    EXPECT_NE(summary.find(", " + std::to_string(dat.romCount) + " ROMs"), std::string::npos) << summary;
    EXPECT_EQ(dat.neogeoCount, 1);
  }
  // The loop checks the summary against the loaded listing; this ties the old side's count to the
  // --games option itself.
  EXPECT_NE(summary.find("old: 1500 games"), std::string::npos) << summary;
}

TEST(Generator, ListinfoAndXmlHoldTheSameGamesAndRoms) {
  ScopedTempDir dir;
  ASSERT_EQ(generate(dir.path, {"--games", "3000", "--seed", "5"}, "l"), 0);
  ASSERT_EQ(generate(dir.path, {"--games", "3000", "--seed", "5", "--xml"}, "x"), 0);
  for (const char* side : {".old", ".new"}) {
    SCOPED_TRACE(side);
    const std::vector<std::string> listinfo = contentOfListinfo(readFile(dir.path + "/l" + side));
    const std::vector<std::string> xml = contentOfXml(readFile(dir.path + "/x" + side));
    // Guards the comparison below, since two empty lists would be equal.
    EXPECT_GT(listinfo.size(), 3000u);
    // Comparing inside EXPECT_TRUE keeps a failure to one message instead of printing thousands of
    // lines.
    EXPECT_TRUE(listinfo == xml) << "the two forms differ";
    // Names with "&" and "<" make it through both forms.
    EXPECT_TRUE(std::any_of(listinfo.begin(), listinfo.end(),
                            [](const std::string& l) { return l.find('&') != std::string::npos; }));
  }
}

// The RomCenter form of a pair (--romcenter) and the plain listinfo form
// (--plain: what a RomCenter DAT holds, no details) give the listinfo
// form's report, disks compared too.
TEST(Generator, RomCenterAndPlainFormsGiveTheListinfoReports) {
  ScopedTempDir dir;
  ASSERT_EQ(generate(dir.path, {"--games", "2000", "--seed", "3"}, "l"), 0);
  ASSERT_EQ(generate(dir.path, {"--games", "2000", "--seed", "3", "--romcenter"}, "r"), 0);
  ASSERT_EQ(generate(dir.path, {"--games", "2000", "--seed", "3", "--plain"}, "p"), 0);
  const std::string oldText = readFile(dir.path + "/r.old");
  EXPECT_TRUE(oldText.starts_with("[CREDITS]\r\n"));
  // An entry directly after the section heading shows that the pair has disks, without which the
  // -d runs below would compare none.
  EXPECT_NE(oldText.find("[DISKS]\r\n\xAC"), std::string::npos);
  const std::string plainText = readFile(dir.path + "/p.old");
  EXPECT_NE(plainText.find("\tdisk ( name "), std::string::npos);
  for (const char* detail : {"\tyear ", "\tmanufacturer ", " region ", " offset ", "\tchip ", "\tdriver "})
    EXPECT_EQ(plainText.find(detail), std::string::npos) << detail;
  for (const char* mode : {"-v", "-s"}) {
    SCOPED_TRACE(mode);
    RunResult listinfo = runRomdelta({mode, "-d", "l.old", "l.new"}, dir.path);
    ASSERT_EQ(listinfo.status, 0);
    // The later runs write to the same romdelta.log, so the listinfo report has to be read before
    // they start.
    const std::string log = readFile(dir.path + "/romdelta.log");
    // With an empty report, forms that also reported nothing would pass as equal.
    EXPECT_NE(log, "");
    for (const char* form : {"r", "p"}) {
      SCOPED_TRACE(form);
      RunResult other = runRomdelta({mode, "-d", std::string(form) + ".old", std::string(form) + ".new"}, dir.path);
      ASSERT_EQ(other.status, 0);
      EXPECT_TRUE(readFile(dir.path + "/romdelta.log") == log) << "the reports differ";
    }
  }
}

#else

// Without the generator the suite still shows one test, reported as skipped with the reason.
TEST(Generator, NotBuilt) { GTEST_SKIP() << "the benchmark tools are not built (ROMDELTA_BENCH off)"; }

#endif

}  // namespace
