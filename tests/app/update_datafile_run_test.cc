// The update datafile (-u) written by the built program: the example
// listings' datafile byte for byte against one written by hand
// (tests/app/expected/update.dat), the same in every report mode and with
// the log unchanged; read back by the program's own XML reader and checked
// as well-formed by a second parser (xmllint); hostile values still give a
// well-formed file; and the failures: the datafile is written only after
// the log, through the same checks, never over a listing or the log, and a
// run that fails earlier touches neither file.
//
// Where xmllint is not on PATH (the Windows build's tests), the checks
// that need it are left out and the test says so; so are those that need
// the full device or links the platform lacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "child_process.h"
#include "fault_files.h"
#include "listing/listing.h"
#include "test_support.h"

namespace {

const std::string kLoaded =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";
const std::string kWritten = "\nReport has been written to romdelta.log\n";

std::string expected(const char* name) {
  return readFile(sourcePath(std::string("tests/app/expected/") + name));
}

// A scratch folder holding the example listings.
struct ExampleDir {
  ScopedTempDir scratch;
  const std::string& path = scratch.path;
  ExampleDir() {
    writeFile(path + "/old.dat", readFile(sourcePath("examples/old.dat")));
    writeFile(path + "/new.dat", readFile(sourcePath("examples/new.dat")));
  }
  std::string file(const std::string& name) const { return readFile(path + "/" + name); }
  // The log, with its line ends as "\n".
  std::string log() const { return readText(path + "/romdelta.log"); }
};

RunResult run(const ExampleDir& dir, std::vector<std::string> args) {
  return runRomdelta(args, dir.path);
}

// xmllint's verdict on a file: its exit status (0: well-formed) and what it
// printed.
struct LintResult {
  int status;
  std::string messages;
};

const char* noXmllint() { return findOnPath("xmllint").empty() ? "no xmllint on PATH" : nullptr; }

LintResult xmllint(const std::string& path) {
  const std::string messages = path + ".lint";
  const int status = runProgram(findOnPath("xmllint"), {"--noout", path}, messages);
  return {status, readFile(messages) + readFile(messages + ".err")};
}

// The datafile loaded by the program's own reader, one line per game and ROM.
std::string loadedBack(const std::string& path) {
  Dat dat;
  if (initDat(dat, path) != 0) return "<initDat failed>";
  HeldLines console;  // the console lines, held and dropped
  holdLines(console);
  const int status = loadDat(dat, &console);
  if (status != 0) return "<loadDat failed>";
  std::string text;
  for (const Game& g : dat.games) {
    text += "game " + std::string(g.name) + " | " + std::string(g.parentName) + " | " +
            std::string(g.description) + "\n";
    for (const Rom& r : romsOf(dat, g))
      text += "  rom " + std::string(r.name) + " | " + std::string(r.merge) + " | " +
              std::string(r.size) + " | " + std::string(r.crc) + "\n";
  }
  freeDat(dat);
  return text;
}

TEST(UpdateDatafileRun, ExampleMatchesTheHandWrittenDatafileInEveryMode) {
  const std::string datafile = expected("update.dat");
  ASSERT_FALSE(datafile.empty());
  const struct {
    std::vector<std::string> options;
    const char* log;
  } modes[] = {{{}, "summary.log"},   {{"-v"}, "verbose.log"},  {{"-m"}, "merged.log"},
               {{"-s"}, "split.log"}, {{"-n"}, "nonmerged.log"}};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.log);
    ExampleDir dir;
    std::vector<std::string> args = mode.options;
    for (const char* a : {"-u", "update.dat", "old.dat", "new.dat"}) args.push_back(a);
    RunResult r = run(dir, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + kLoaded + kWritten);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.file("update.dat"), datafile);
    EXPECT_EQ(dir.log(), expected(mode.log));
  }
}

TEST(UpdateDatafileRun, HeaderNamesTheBaseNamesOfThePathsAsGiven) {
  ExampleDir dir;
  ASSERT_TRUE(std::filesystem::create_directory(dir.path + "/sub"));
  RunResult r = run(dir, {"-u", "sub/u.xml", "./old.dat", dir.path + "/new.dat"});
  EXPECT_EQ(r.status, 0);
  const std::string text = dir.file("sub/u.xml");
  EXPECT_NE(text.find("\t\t<description>ROMs needed to go from old.dat to new.dat</description>\n"),
            std::string::npos)
      << text;
}

TEST(UpdateDatafileRun, ReadsBackWithTheProgramsOwnReaderAndXmllint) {
  ExampleDir dir;
  ASSERT_EQ(run(dir, {"-u", "update.dat", "old.dat", "new.dat"}).status, 0);
  EXPECT_EQ(loadedBack(dir.path + "/update.dat"),
            "game rocketj | rocketw | Rocket Race (Japan)\n"
            "  rom rrj_05.bin |  | 4096 | 9f8e7d6c\n"
            "game zapper | zapper | Zapper\n"
            "  rom zap1.bin |  | 16384 | 7b8c9d0e\n");
  if (noXmllint()) GTEST_SKIP() << noXmllint();
  const LintResult lint = xmllint(dir.path + "/update.dat");
  EXPECT_EQ(lint.status, 0) << lint.messages;
  EXPECT_EQ(lint.messages, "");
}

TEST(UpdateDatafileRun, IdenticalListingsGiveADatafileWithoutGames) {
  ExampleDir dir;
  RunResult r = run(dir, {"-u", "update.dat", "old.dat", "old.dat"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Loading old.dat... 6 games (9 ROMs)\nLoading old.dat... 6 games (9 ROMs)\n"
                             "\nNo differences found\n");
  EXPECT_EQ(dir.file("update.dat"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<datafile>\n"
            "\t<header>\n"
            "\t\t<name>Update from old.dat to old.dat</name>\n"
            "\t\t<description>ROMs needed to go from old.dat to old.dat</description>\n"
            "\t\t<author>Romdelta</author>\n"
            "\t</header>\n"
            "</datafile>\n");
  if (noXmllint()) GTEST_SKIP() << noXmllint();
  EXPECT_EQ(xmllint(dir.path + "/update.dat").status, 0);
}

// Every byte from 0x01 to 0xFF that a listinfo value can hold (all but the
// double quote and the line feed), in game, ROM and merge names and in a
// description, and the XML specials everywhere.
TEST(UpdateDatafileRun, HostileValuesStillGiveAWellFormedDatafile) {
  std::string bytes;
  for (int c = 1; c < 256; ++c)
    if (c != '"' && c != '\n') bytes += static_cast<char>(c);
  const std::string listing =
      "game (\n\tname \"a<&>'b\"\n\tdescription \"" + bytes + "\"\n\tcloneof \"p&q\"\n"
      "\trom ( name \"" + bytes + "\" merge \"m<>&'\" size 1 crc 12345678 )\n"
      "\trom ( name \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE9\xFF\" size \"<&>\" crc \"a&b<c>d'\" )\n"
      ")\n";
  ExampleDir dir;
  writeFile(dir.path + "/hostile.dat", listing);
  writeFile(dir.path + "/empty.dat", "clrmamepro ( name \"Empty\" )\n");
  RunResult r = run(dir, {"-u", "update.dat", "empty.dat", "hostile.dat"});
  ASSERT_EQ(r.status, 0) << r.out;
  if (!noXmllint()) {
    const LintResult lint = xmllint(dir.path + "/update.dat");
    EXPECT_EQ(lint.status, 0) << lint.messages;
  }
  const std::string back = loadedBack(dir.path + "/update.dat");
  EXPECT_NE(back.find("game a<&>'b | p&q | "), std::string::npos) << back;
  EXPECT_NE(back.find("  rom caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xA9\xC3\xBF |  | <&> | a&b<c>d'\n"),
            std::string::npos)
      << back;
  EXPECT_NE(back.find(" | m<>&' | 1 | 12345678\n"), std::string::npos) << back;
  if (noXmllint()) GTEST_SKIP() << noXmllint() << ": the datafile was read back by the program only";
}

// The datafile is written after the log, through the same checks. A
// failure is reported in place of the closing line, with status 1; a log
// that fails leaves the datafile untouched, and so does a run that fails
// before the log is opened.
TEST(UpdateDatafileRun, DatafileThatCannotBeOpenedOrWritten) {
  {
    SCOPED_TRACE("a directory");
    ExampleDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.path + "/adir"));
    RunResult r = run(dir, {"-u", "adir", "old.dat", "new.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening adir for writing\n");
    EXPECT_EQ(dir.log(), expected("summary.log"));
  }
  if (!kNoFullDevice) {
    SCOPED_TRACE("a full device");
    ExampleDir dir;
    ASSERT_TRUE(linkToFullDevice(dir.path + "/full.dat"));
    for (const char* option : {"-v", "-m"}) {
      RunResult r = run(dir, {option, "-u", "full.dat", "old.dat", "new.dat"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing full.dat\n");
      EXPECT_EQ(r.err, "");
    }
  }
  {
    SCOPED_TRACE("a folder that does not exist");
    ExampleDir dir;
    RunResult r = run(dir, {"-u", "none/update.dat", "old.dat", "new.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening none/update.dat for writing\n");
  }
  if (kNoFullDevice) GTEST_SKIP() << "a datafile on a full device: " << kNoFullDevice;
}

TEST(UpdateDatafileRun, FailingLogOrEarlierFailureLeavesTheDatafileAlone) {
  const std::string before = "an earlier datafile\n";
  if (!kNoFullDevice) {
    SCOPED_TRACE("log on a full device");
    ExampleDir dir;
    writeFile(dir.path + "/update.dat", before);
    ASSERT_TRUE(linkToFullDevice(dir.path + "/romdelta.log"));
    RunResult r = run(dir, {"-u", "update.dat", "old.dat", "new.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing romdelta.log\n");
    EXPECT_EQ(dir.file("update.dat"), before);
    RunResult fresh = run(dir, {"-u", "fresh.dat", "old.dat", "new.dat"});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_FALSE(fileExists(dir.path + "/fresh.dat"));
  }
  {
    SCOPED_TRACE("log that cannot be created");
    ExampleDir dir;
    writeFile(dir.path + "/update.dat", before);
    ASSERT_TRUE(std::filesystem::create_directory(dir.path + "/romdelta.log"));
    RunResult r = run(dir, {"-u", "update.dat", "old.dat", "new.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening romdelta.log for writing\n");
    EXPECT_EQ(dir.file("update.dat"), before);
  }
  {
    SCOPED_TRACE("a listing missing");
    ExampleDir dir;
    writeFile(dir.path + "/update.dat", before);
    writeFile(dir.path + "/romdelta.log", "an earlier report\n");
    RunResult r = run(dir, {"-u", "update.dat", "old.dat", "gone.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "Error opening gone.dat\n");
    EXPECT_EQ(dir.file("update.dat"), before);
    EXPECT_EQ(dir.file("romdelta.log"), "an earlier report\n");
    run(dir, {"-u", "fresh.dat", "gone.dat", "new.dat"});
    EXPECT_FALSE(fileExists(dir.path + "/fresh.dat"));
  }
  if (kNoFullDevice) GTEST_SKIP() << "a log on a full device: " << kNoFullDevice;
}

// The datafile is made from the listings' bytes, and the new listing is
// mapped while it is written: opening a listing for writing would empty
// it under the reader. Neither listing, under any name, nor the report
// just written is replaced.
TEST(UpdateDatafileRun, NeverWrittenOverAListingOrTheLog) {
  const struct {
    const char* target;
    const char* link;  // made a symbolic link to the target
    const char* hardLink;
  } cases[] = {
      {"new.dat", nullptr, nullptr},
      {"old.dat", nullptr, nullptr},
      {"./new.dat", nullptr, nullptr},
      {"link.dat", "new.dat", nullptr},
      {"hard.dat", nullptr, "old.dat"},
      {"romdelta.log", nullptr, nullptr},
  };
  std::string unmade;  // the links that could not be made
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ExampleDir dir;
    std::error_code error;
    if (c.link) std::filesystem::create_symlink(c.link, dir.path + "/" + c.target, error);
    if (c.hardLink) std::filesystem::create_hard_link(dir.path + "/" + c.hardLink, dir.path + "/" + c.target, error);
#ifdef _WIN32
    if (error) {  // a link the platform's file system may not make
      unmade += std::string(" ") + c.target;
      continue;
    }
#endif
    ASSERT_FALSE(error) << error.message();
    RunResult r = run(dir, {"-u", c.target, "old.dat", "new.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening " + c.target + " for writing\n");
    EXPECT_EQ(dir.file("old.dat"), readFile(sourcePath("examples/old.dat")));
    EXPECT_EQ(dir.file("new.dat"), readFile(sourcePath("examples/new.dat")));
    EXPECT_EQ(dir.log(), expected("summary.log"));
  }
  if (!unmade.empty()) GTEST_SKIP() << "links this file system does not make:" << unmade;
}

}  // namespace
