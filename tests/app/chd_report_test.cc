// The CHD report (-d) of the built program on a hand-made pair
// (tests/app/expected/chd/old.dat and new.dat, and the same listings as
// MAME XML, old.xml and new.xml) that holds every kind of disk change: an
// unchanged disk whose SHA1 changes case only (same), a merge change
// (mrg), a rename (clone), a change (redump), an undumped disk dumped
// (undump), a disk added to a game whose ROMs stay (addisk), and the disks
// of a removed (gone) and an added game (fresh). The logs of every mode
// and the update datafile were written by hand
// (tests/app/expected/chd/*.log, update.dat); without -d the log is the
// same one without its CHD section, and each listing compared with itself
// finds no differences with -d either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct Mode {
  const char* option;  // "" for the summary
  const char* log;
};

const Mode kModes[] = {
    {"", "summary.log"}, {"-v", "verbose.log"}, {"-n", "nonmerged.log"},
    {"-s", "split.log"}, {"-m", "merged.log"},
};

const char kChdHeader[] = "--------------------------------- CHD changes ---------------------------------\n";

std::string expectedFile(const std::string& name) {
  return readFile(sourcePath("tests/app/expected/chd/" + name));
}

std::vector<std::string> argsOf(const Mode& mode, std::vector<std::string> rest) {
  std::vector<std::string> args;
  if (*mode.option) args.push_back(mode.option);
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

struct Forms {
  const char* what;
  const char* oldFile;
  const char* newFile;
};

const Forms kForms[] = {
    {"listinfo", "old.dat", "new.dat"},
    {"MAME XML", "old.xml", "new.xml"},
    {"listinfo against XML", "old.dat", "new.xml"},
};

TEST(ChdReport, EveryModeEveryForm) {
  for (const Forms& form : kForms) {
    SCOPED_TRACE(form.what);
    ScopedTempDir dir;
    writeFile(dir.path + "/old.dat", expectedFile(form.oldFile));
    writeFile(dir.path + "/new.dat", expectedFile(form.newFile));
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(*mode.option ? mode.option : "summary");
      const std::string expected = expectedFile(mode.log);
      RunResult run = runRomdelta(argsOf(mode, {"-d", "old.dat", "new.dat"}), dir.path);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, kBanner +
                             "Loading old.dat... 8 games (8 ROMs)\n"
                             "Loading new.dat... 8 games (8 ROMs)\n"
                             "\nReport has been written to romdelta.log\n");
      EXPECT_EQ(readText(dir.path + "/romdelta.log"), expected);

      // Without -d: the same log up to its CHD section.
      run = runRomdelta(argsOf(mode, {"old.dat", "new.dat"}), dir.path);
      EXPECT_EQ(run.status, 0);
      const size_t chd = expected.find(kChdHeader);
      ASSERT_NE(chd, std::string::npos);
      EXPECT_EQ(readText(dir.path + "/romdelta.log"), expected.substr(0, chd));

      // Each listing with itself: nothing differs, disks included.
      for (const char* same : {"old.dat", "new.dat"}) {
        run = runRomdelta(argsOf(mode, {"-d", same, same}), dir.path);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("\nNo differences found\n"), std::string::npos) << run.out;
        EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "");
      }
    }
  }
}

TEST(ChdReport, UpdateDatafileListsTheDisksToFetch) {
  for (const Forms& form : kForms) {
    SCOPED_TRACE(form.what);
    ScopedTempDir dir;
    writeFile(dir.path + "/old.dat", expectedFile(form.oldFile));
    writeFile(dir.path + "/new.dat", expectedFile(form.newFile));
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(*mode.option ? mode.option : "summary");
      RunResult run = runRomdelta(argsOf(mode, {"-d", "-u", "up.dat", "old.dat", "new.dat"}), dir.path);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(readFile(dir.path + "/up.dat"), expectedFile("update.dat"));
      EXPECT_EQ(readText(dir.path + "/romdelta.log"), expectedFile(mode.log));
    }
    // Without -d the datafile holds the added game's ROM alone.
    RunResult run = runRomdelta({"-u", "up.dat", "old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(run.status, 0);
    const std::string update = expectedFile("update.dat");
    const std::string header = update.substr(0, update.find("\t<game"));
    EXPECT_EQ(readFile(dir.path + "/up.dat"), header +
                                                  "\t<game name=\"fresh\">\n"
                                                  "\t\t<description>Fresh</description>\n"
                                                  "\t\t<rom name=\"f.1\" size=\"1\" crc=\"10000007\"/>\n"
                                                  "\t</game>\n"
                                                  "</datafile>\n");
  }
}

// A pair whose only difference is one disk: the log is the CHD section
// alone, and the run reports differences.
TEST(ChdReport, OnlyADiskDiffers) {
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", "game (\n\tname g\n\tdescription \"G\"\n\tdisk ( name d sha1 01 )\n)\n");
  writeFile(dir.path + "/new.dat", "game (\n\tname g\n\tdescription \"G\"\n\tdisk ( name d sha1 02 )\n)\n");
  RunResult run = runRomdelta({"-d", "old.dat", "new.dat"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nReport has been written to romdelta.log\n"), std::string::npos) << run.out;
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            std::string(kChdHeader) + "\nG [name: g]\nChanges: CHD changes\n\n");
  run = runRomdelta({"-n", "-d", "old.dat", "new.dat"}, dir.path);
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            std::string(kChdHeader) +
                "\nG [name: g]\nChanges: CHD changes\n< disk ( name d sha1 01 )\n> disk ( name d sha1 02 )\n\n"
                "CHDs to get:\ng/d.chd\n\nCHDs no longer needed:\ng/d.chd\n\n");
  run = runRomdelta({"old.dat", "new.dat"}, dir.path);
  EXPECT_NE(run.out.find("\nNo differences found\n"), std::string::npos) << run.out;
  EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "");
}

}  // namespace
