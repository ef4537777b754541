// XML listings through the whole program: a listing and the same content
// in XML give byte-identical reports in every mode (the bundled examples,
// one in MAME form and one in datafile form, and the real pairs); the
// format is told from the first bytes, which reach the chosen reader
// intact, from files and from pipes alike; a malformed XML listing stops
// the run with its line and no report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault_files.h"
#include "archive_maker.h"
#include "test_support.h"

namespace {

const char* const kModes[] = {"", "-v", "-m", "-s", "-n"};

std::vector<std::string> argsFor(const std::string& mode, const std::string& oldPath,
                                 const std::string& newPath) {
  std::vector<std::string> args;
  if (!mode.empty()) args.push_back(mode);
  args.push_back(oldPath);
  args.push_back(newPath);
  return args;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Runs every mode on the listinfo pair old.dat/new.dat and on oldXml/newXml
// in dir, and expects the same report and the same console lines.
void expectSameReports(const std::string& dir, const std::string& oldXml,
                       const std::string& newXml) {
  for (const char* mode : kModes) {
    SCOPED_TRACE(std::string("mode '") + mode + "', " + oldXml + " " + newXml);
    RunResult text = runRomdelta(argsFor(mode, "old.dat", "new.dat"), dir);
    ASSERT_EQ(text.status, 0) << text.out;
    std::string textLog = readFile(dir + "/romdelta.log");
    RunResult xml = runRomdelta(argsFor(mode, oldXml, newXml), dir);
    EXPECT_EQ(xml.status, 0);
    EXPECT_EQ(xml.err, "");
    EXPECT_EQ(replaceAll(replaceAll(xml.out, oldXml + "...", "old.dat..."), newXml + "...",
                         "new.dat..."),
              text.out);
    EXPECT_TRUE(readFile(dir + "/romdelta.log") == textLog) << "the reports differ";
  }
}

TEST(XmlListingRun, ExamplesGiveTheSameReports) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  for (const char* name : {"old.dat", "new.dat", "old.xml", "new.xml"})
    writeFile(dir + "/" + name, readFile(sourcePath(std::string("examples/") + name)));
  expectSameReports(dir, "old.xml", "new.xml");
  expectSameReports(dir, "old.dat", "new.xml");
  expectSameReports(dir, "old.xml", "new.dat");
}

TEST(XmlListingRun, RealPairsGiveTheSameReports) {
  std::string real = sharedDataDir();
  if (real.empty()) GTEST_SKIP() << "no real listing pairs beside the checkout";
  for (const char* pair :
       {"neogeo-consec-2022-05", "neogeo-year-2020-2021", "msx1-consec-2021-11"}) {
    SCOPED_TRACE(pair);
    ScopedTempDir scratch;
    const std::string& dir = scratch.path;
    for (const char* name : {"old.dat", "new.dat", "old.xml", "new.xml"}) {
      const std::string from = real + "/" + pair + "/" + name + ".xz";
      ASSERT_TRUE(unpackCompressed(from, dir + "/" + name)) << from;
    }
    expectSameReports(dir, "old.xml", "new.xml");
    expectSameReports(dir, "old.dat", "new.xml");
  }
}

struct MalformedCase {
  const char* label;
  std::string oldContent;
  std::string newContent;
  std::string stdoutAfterBanner;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.label; }

class MalformedXmlRunTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedXmlRunTest, StopsWithTheLineAndWritesNoReport) {
  const MalformedCase& c = GetParam();
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.xml", c.oldContent);
  writeFile(dir + "/new.xml", c.newContent);
  const std::string previous = "an earlier report\n";
  writeFile(dir + "/romdelta.log", previous);
  RunResult r = runRomdelta({"old.xml", "new.xml"}, dir);
  EXPECT_EQ(r.out, kBanner + c.stdoutAfterBanner);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(dir + "/romdelta.log"), previous);
}

const std::string kGoodXml = "<mame><machine name=\"a\"/></mame>\n";
const std::string kMismatched = "<?xml version=\"1.0\"?>\n<mame>\n<machine name=\"a\">\n</mame>\n";

// The example in datafile form, cut inside the start tag of the ROM on its
// line 21.
std::string truncatedExample() {
  std::string xml = readFile(sourcePath("examples/new.xml"));
  return xml.substr(0, xml.find("bxj_06.bin\" si") + 14);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedXmlRunTest,
    ::testing::Values(
        MalformedCase{"old malformed: the new is not loaded", kMismatched, kGoodXml,
                      "Loading old.xml...\nError reading old.xml: line 4: mismatched tag\n"},
        MalformedCase{"new malformed", kGoodXml, kMismatched,
                      "Loading old.xml... 1 games (0 ROMs)\n"
                      "Loading new.xml...\nError reading new.xml: line 4: mismatched tag\n"},
        MalformedCase{"both malformed: only the old listing's error is shown", kMismatched,
                      "<mame>\n</machine>\n",
                      "Loading old.xml...\nError reading old.xml: line 4: mismatched tag\n"},
        MalformedCase{"truncated in the middle of an element", truncatedExample(), kGoodXml,
                      "Loading old.xml...\nError reading old.xml: line 21: unclosed token\n"},
        MalformedCase{"an entity the parser cannot expand, in a ROM name",
                      "<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>\n<game name=\"g\">\n"
                      "<rom name=\"&eacute;.bin\" size=\"1\" crc=\"1\"/>\n</game>\n</datafile>\n",
                      kGoodXml,
                      "Loading old.xml...\nError reading old.xml: line 4: undefined entity\n"},
        // (A <softwarelists> document is a pack of lists: see pack_files_run_test.cc.)
        MalformedCase{"not a listing", "\n<hashfile><hash name=\"x\"/></hashfile>\n",
                      kGoodXml,
                      "Loading old.xml...\nError reading old.xml: line 2: the root element is "
                      "not <mame>, <datafile> or <softwarelist>\n"}));

// Listings whose first bytes decide their format. A listinfo listing keeps
// those bytes: a byte-order mark is part of its first token, and leading
// blanks count towards the 1023-byte pieces of its first line. Text that
// yields no game and opens no header block is no listing (no counts).
struct StartCase {
  const char* label;
  std::string content;
  std::string counts;  // the counts printed after "Loading ...", empty for no listing
};

// What a run on the file twice prints after the banner.
std::string startCaseOutput(const StartCase& c, const std::string& name) {
  if (c.counts.empty()) return "Loading " + name + "...\nError reading " + name + ": not a listing\n";
  return "Loading " + name + "..." + c.counts + "\nLoading " + name + "..." + c.counts +
         "\n\nNo differences found\n";
}

const StartCase kStartCases[] = {
    {"listinfo with 1020 leading blanks: the name is cut into two pieces",
     std::string(1020, ' ') + "name neogeo\n)\n", " 1 games (0 ROMs)"},
    {"listinfo after a byte-order mark: the mark is part of the key",
     "\xEF\xBB\xBFname neogeo\n)\n", " 1 games (0 ROMs)"},
    {"listinfo without the mark", "name neogeo\n)\n", " 0 games (-3 ROMs)"},
    {"an incomplete mark before <: listinfo, no listing", "\xEF\xBB<mame/>\n", ""},
    {"empty file: listinfo, no listing", "", ""},
    {"only blanks: listinfo, no listing", " \r\n\t\n", ""},
    {"a header block alone after blanks", " \r\n\t\nclrmamepro ( name x )\n", " 0 games (0 ROMs)"},
    {"XML after a mark and blank lines",
     "\xEF\xBB\xBF\r\n  \n<?xml version=\"1.0\"?>\n<datafile><game name=\"neogeo\"/>"
     "<game name=\"a\"><rom name=\"r\" crc=\"1\"/></game></datafile>\n",
     " 1 games (-2 ROMs)"},
    {"XML with CR LF line ends and blank lines before the root, read as it is on disk",
     "\r\n\r\n<?xml version=\"1.0\"?>\r\n<datafile>\r\n<game name=\"neogeo\"/>\r\n"
     "<game name=\"a\"><rom name=\"r\" crc=\"1\"/></game>\r\n</datafile>\r\n",
     " 1 games (-2 ROMs)"},
};

TEST(XmlListingRun, FormatToldFromTheFirstBytesOfAFile) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.label);
    ScopedTempDir scratch;
    const std::string& dir = scratch.path;
    writeFile(dir + "/a", c.content);
    RunResult r = runRomdelta({"a", "a"}, dir);
    EXPECT_EQ(r.out, kBanner + startCaseOutput(c, "a"));
    EXPECT_EQ(r.status, c.counts.empty() ? 1 : 0);
  }
}

TEST(XmlListingRun, FormatToldFromTheFirstBytesOfAPipe) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.label);
    FedPipe oldPipe(c.content), newPipe(c.content);
    ASSERT_TRUE(oldPipe.ok());
    ASSERT_TRUE(newPipe.ok());
    RunResult r = runRomdelta({oldPipe.path(), newPipe.path()}, dir);
    if (c.counts.empty())
      EXPECT_EQ(r.out, kBanner + "Loading " + oldPipe.path() + "...\nError reading " + oldPipe.path() +
                           ": not a listing\n");
    else
      EXPECT_EQ(r.out, kBanner + "Loading " + oldPipe.path() + "..." + c.counts + "\nLoading " +
                           newPipe.path() + "..." + c.counts + "\n\nNo differences found\n");
    EXPECT_EQ(r.status, c.counts.empty() ? 1 : 0);
  }
}

}  // namespace
