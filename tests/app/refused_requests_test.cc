// The fallbacks when the system refuses a request (system/system.h), run
// through the program built with refusals (tests/refusing_main.cc): each
// gives the console lines and romdelta.log of the run that was refused
// nothing, byte for byte.
//
//   threads          both listings load one after the other, and the
//                    pairings of a large pair are compared on one thread;
//                    an archived listing is decompressed on the thread
//                    that reads it, all of it before it is read
//   held-lines-room  the new listing loads after the old one
//   held-lines-lost  the new listing is loaded again, printing as it goes
//
// Held lines longer than their first room grow and come out whole.
//
// Writes refused to the log are reported as a write error, with status 1,
// the failure that a full device gives when the log is closed. Reads
// refused at an offset of a listing end its load with "Error reading", in
// either reader and on either thread, and in the archive reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

// 4,200 games with changes spread through them: enough pairings for the
// comparison to take a second thread.
std::string largeListing(bool isNew) {
  std::string text;
  char line[128];
  for (int g = 0; g < 4200; ++g) {
    std::snprintf(line, sizeof line, "game (\n\tname %s%04d\n", isNew && g % 13 == 0 ? "n" : "g",
                  g);
    text += line;
    for (int r = 0; r < 2; ++r) {
      const unsigned crc = static_cast<unsigned>(2 * g + r) ^ (isNew && g % 5 == 0 ? 1u : 0u);
      std::snprintf(line, sizeof line, "\trom ( name r%d size 1 crc %08x )\n", r, crc);
      text += line;
    }
    text += ")\n";
  }
  return text;
}

struct Refused {
  const char* name;
  const char* refuse;
  const char* oldFile;  // in examples/, or "" for the large pair
  const char* newFile;
  std::vector<std::string> options;
  const char* packedAs = "";  // a kind of kPackings: each listing packed so, under its name
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

// The listing packed as the kind with this file name ending.
std::string packedAs(const char* suffix, const std::string& name, const std::string& content) {
  for (const PackingInfo& info : kPackings)
    if (std::string(info.suffix) == suffix) return packOne(info.packing, name, content);
  ADD_FAILURE() << "no kind " << suffix;
  return content;
}

const Refused kCases[] = {
    {"ThreadsListinfo", "threads", "old.dat", "new.dat", {}},
    {"ThreadsXmlVerbose", "threads", "old.xml", "new.xml", {"-v"}},
    {"ThreadsLargePairSplit", "threads", "", "", {"-s"}},
    {"ThreadsLargePairSummary", "threads", "", "", {"-v"}},
    {"HeldLinesRoomListinfo", "held-lines-room", "old.dat", "new.dat", {"-m"}},
    {"HeldLinesRoomXml", "held-lines-room", "old.xml", "new.dat", {}},
    {"HeldLinesLostListinfo", "held-lines-lost", "old.dat", "new.dat", {"-v"}},
    {"HeldLinesLostXml", "held-lines-lost", "old.dat", "new.xml", {"-n"}},
    {"HeldLinesLostLargePair", "held-lines-lost", "", "", {}},
    {"ThreadsXmlZip", "threads", "old.xml", "new.xml", {"-v"}, ".zip"},
    {"ThreadsXmlXz", "threads", "old.xml", "new.xml", {"-s"}, ".xz"},
    {"ThreadsListinfoZip", "threads", "old.dat", "new.dat", {"-m"}, ".zip"},
    {"ThreadsListinfoXz", "threads", "old.dat", "new.dat", {}, ".xz"},
    {"HeldLinesLostXmlZip", "held-lines-lost", "old.dat", "new.xml", {}, ".zip"},
};

class RefusedRequest : public testing::TestWithParam<Refused> {};

}  // namespace

TEST_P(RefusedRequest, GivesTheReportOfTheRunRefusedNothing) {
  const Refused& c = GetParam();
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  std::vector<std::string> args = c.options;
  if (*c.oldFile) {
    for (const char* file : {c.oldFile, c.newFile}) {
      const std::string text = readFile(sourcePath(std::string("examples/") + file));
      const std::string name = std::string(file) + c.packedAs;
      writeFile(dir + "/" + name, *c.packedAs ? packedAs(c.packedAs, file, text) : text);
      args.push_back(name);
    }
  } else {
    writeFile(dir + "/old.dat", largeListing(false));
    writeFile(dir + "/new.dat", largeListing(true));
    args.push_back("old.dat");
    args.push_back("new.dat");
  }
  const RunResult plain = runRomdelta(args, dir);
  const std::string plainLog = readFile(dir + "/romdelta.log");
  ASSERT_EQ(plain.status, 0);
  ASSERT_NE(plainLog, "");
  std::remove((dir + "/romdelta.log").c_str());

  RunOptions options;
  options.refuse = c.refuse;
  const RunResult refused = runRomdelta(args, dir, options);
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.err, "");
  EXPECT_EQ(refused.out, plain.out);
  EXPECT_EQ(readFile(dir + "/romdelta.log"), plainLog);
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusedRequest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Refused>& info) {
                           return std::string(info.param.name);
                         });

// The new listing's console lines are held while it loads beside the old
// one, in room that starts at a few hundred bytes: a name longer than that
// makes it grow, and the lines come out whole, as when printed at once.
TEST(HeldLines, GrowForANameLongerThanTheirFirstRoom) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  std::string name;
  for (int level = 0; level < 6; ++level) {
    name += std::string(100, static_cast<char>('a' + level)) + "/";
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/" + name));
  }
  name += "new.dat";
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/" + name, readFile(sourcePath("examples/new.dat")));
  const std::string expected = kBanner + "Loading old.dat... 6 games (9 ROMs)\nLoading " + name +
                               "... 6 games (10 ROMs)\n\nReport has been written to romdelta.log\n";
  const RunResult held = runRomdelta({"old.dat", name}, dir);
  EXPECT_EQ(held.out, expected);
  EXPECT_EQ(held.status, 0);
  RunOptions options;
  options.refuse = "threads";
  const RunResult printed = runRomdelta({"old.dat", name}, dir, options);
  EXPECT_EQ(printed.out, expected);
}

TEST(RefusedLogWrites, AreReportedAsAWriteErrorInEveryMode) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  const std::string loaded =
      "Loading old.dat... 6 games (9 ROMs)\nLoading new.dat... 6 games (10 ROMs)\n";
  for (const char* option : {"", "-v", "-m", "-s", "-n"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {"old.dat", "new.dat"};
    if (*option) args.insert(args.begin(), option);
    RunOptions options;
    options.refuse = "log-writes";
    RunResult r = runRomdelta(args, dir, options);
    EXPECT_EQ(r.out, kBanner + loaded + "Error writing romdelta.log\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(RefusedLogWrites, LoseNothingWhenTheReportIsEmpty) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  RunOptions options;
  options.refuse = "log-writes";
  RunResult r = runRomdelta({"old.dat", "old.dat"}, dir, options);
  EXPECT_EQ(r.out, kBanner + "Loading old.dat... 6 games (9 ROMs)\n"
                             "Loading old.dat... 6 games (9 ROMs)\n\nNo differences found\n");
  EXPECT_EQ(r.status, 0);
}

TEST(RefusedRequests, AnUnknownRefusalStopsBeforeTheRun) {
  ScopedTempDir scratch;
  RunOptions options;
  options.refuse = "threads,thread";
  RunResult r = runRomdelta({"old.dat", "new.dat"}, scratch.path, options);
  EXPECT_EQ(r.status, 125);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "unknown refusal: thread\n");
}

namespace {

// An XML listing of many games that declares ISO-8859-1: the fast path
// gives up on it at once, and expat reads it in chunks.
std::string latin1Xml(int games) {
  std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<datafile>\n";
  char line[160];
  for (int g = 0; g < games; ++g) {
    std::snprintf(line, sizeof line,
                  "\t<game name=\"g%05d\">\n\t\t<description>Caf\xE9 %d</description>\n"
                  "\t\t<rom name=\"a.bin\" size=\"1\" crc=\"%08x\"/>\n\t</game>\n",
                  g, g, g);
    text += line;
  }
  return text + "</datafile>\n";
}

// The texts of a case are made by the test that runs it, not when the
// cases are listed: every run of the test program lists them all.
using MakeText = std::string (*)();

struct RefusedRead {
  const char* name;
  MakeText oldText, newText;
  const char* oldName;
  const char* newName;
  long at;
  std::string out;  // after the banner
};

void PrintTo(const RefusedRead& c, std::ostream* os) { *os << c.name; }

const std::string kSmallListinfo = "game (\n\tname a\n\trom ( name r size 1 crc 00000001 )\n)\n";

std::string smallListinfo() { return kSmallListinfo; }
std::string exampleXml() { return readFile(sourcePath("examples/old.xml")); }
std::string exampleListinfo() { return readFile(sourcePath("examples/old.dat")); }
std::string bigLatin1Xml() { return latin1Xml(20000); }

// A comment of 1 MiB after the declaration: the fast path reads the
// prolog chunk after chunk, past its first buffer.
std::string longPrologXml() {
  std::string longProlog = exampleXml();
  longProlog.insert(longProlog.find('\n') + 1, "<!--" + std::string(1 << 20, 'c') + "-->\n");
  return longProlog;
}

// The same in UTF-8, which the fast path reads as it is decompressed.
std::string bigUtf8Xml() {
  std::string bigUtf8 = bigLatin1Xml();
  bigUtf8.replace(0, bigUtf8.find('\n'), "<?xml version=\"1.0\"?>");
  for (size_t at = 0; (at = bigUtf8.find('\xE9', at)) != std::string::npos;) bigUtf8[at] = 'e';
  return bigUtf8;
}

std::vector<RefusedRead> refusedReads() {
  return {
      // Inside the first bytes, which tell an archive's kind.
      {"ZipAtItsKind", [] { return packedAs(".zip", "old.xml", exampleXml()); }, smallListinfo, "old.zip",
       "new.dat", 3, "Loading old.zip...\nError reading old.zip\n"},
      // Past them: libarchive's first read of the file.
      {"ZipOld", [] { return packedAs(".zip", "old.xml", exampleXml()); }, smallListinfo, "old.zip", "new.dat",
       600, "Loading old.zip...\nError reading old.zip\n"},
      {"XzNew", smallListinfo, [] { return packedAs(".xz", "new.xml", bigLatin1Xml()); }, "old.dat",
       "new.xml.xz", 600,
       "Loading old.dat... 1 games (1 ROMs)\nLoading new.xml.xz...\nError reading new.xml.xz\n"},
      // A tar read on past its first blocks, while the fast path parses
      // what came before.
      {"TarWhileParsed", [] { return packedAs(".tar", "old.xml", bigUtf8Xml()); }, smallListinfo, "old.tar",
       "new.dat", 600000, "Loading old.tar...\nError reading old.tar\n"},
      {"ListinfoOld", exampleListinfo, exampleListinfo, "old.dat", "new.dat", 100,
       "Loading old.dat...\nError reading old.dat\n"},
      {"XmlFastPathOld", exampleXml, exampleXml, "old.xml", "new.xml", 100,
       "Loading old.xml...\nError reading old.xml\n"},
      {"XmlFastPathAtTheStart", exampleXml, exampleXml, "old.xml", "new.xml", 1,
       "Loading old.xml...\nError reading old.xml\n"},
      {"XmlFastPathProlog", longPrologXml, smallListinfo, "old.xml", "new.dat", 600000,
       "Loading old.xml...\nError reading old.xml\n"},
      // Past the fast path's first buffer, which it gives up in: expat's.
      {"XmlExpatOld", bigLatin1Xml, smallListinfo, "old.xml", "new.dat", 600000,
       "Loading old.xml...\nError reading old.xml\n"},
      // The old listing is read whole before the offset: the new one fails,
      // loaded on the second thread.
      {"XmlExpatNew", smallListinfo, bigLatin1Xml, "old.dat", "new.xml", 600000,
       "Loading old.dat... 1 games (1 ROMs)\nLoading new.xml...\nError reading new.xml\n"},
      {"ListinfoNew", smallListinfo, exampleListinfo, "old.dat", "new.dat", 200,
       "Loading old.dat... 1 games (1 ROMs)\nLoading new.dat...\nError reading new.dat\n"},
  };
}

class RefusedReads : public testing::TestWithParam<RefusedRead> {};

}  // namespace

TEST_P(RefusedReads, EndTheLoadWithAReadError) {
  const RefusedRead& c = GetParam();
  const std::string oldText = c.oldText(), newText = c.newText();
  // A file that ends before the offset is read whole.
  ASSERT_GT(std::max(oldText.size(), newText.size()), static_cast<size_t>(c.at));
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/" + c.oldName, oldText);
  writeFile(dir + "/" + c.newName, newText);
  writeFile(dir + "/romdelta.log", "previous\n");
  // Without the refusal the pair loads.
  RunResult plain = runRomdelta({c.oldName, c.newName}, dir);
  ASSERT_EQ(plain.status, 0) << plain.out;
  writeFile(dir + "/romdelta.log", "previous\n");
  RunOptions options;
  options.refuse = "reads-at=" + std::to_string(c.at);
  RunResult r = runRomdelta({c.oldName, c.newName}, dir, options);
  EXPECT_EQ(r.out, kBanner + c.out);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(dir + "/romdelta.log"), "previous\n");
}

INSTANTIATE_TEST_SUITE_P(Reads, RefusedReads, testing::ValuesIn(refusedReads()),
                         [](const testing::TestParamInfo<RefusedRead>& info) {
                           return std::string(info.param.name);
                         });
