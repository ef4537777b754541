// The built program on the example listings, byte for byte: romdelta.log and
// standard output in each of the five modes, against reports written by hand
// under tests/app/expected/. Also the runs whose outcome the log alone does
// not show: a log that cannot be written (a link to /dev/full), identical
// listings, a run whose only change shows in no section, and set-type
// reports that -v must not change.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "fault_files.h"
#include "test_support.h"

namespace {

const std::string kExampleLoading =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";
const std::string kWritten = "\nReport has been written to romdelta.log\n";

// A scratch directory holding copies of the example listings, removed at
// the end of the test.
class ExampleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = makeTempDir();
    writeFile(dir_ + "/old.dat", readFile(sourcePath("examples/old.dat")));
    writeFile(dir_ + "/new.dat", readFile(sourcePath("examples/new.dat")));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult run(std::vector<std::string> options, const std::string& oldName = "old.dat",
                const std::string& newName = "new.dat") {
    options.push_back(oldName);
    options.push_back(newName);
    return runRomdelta(options, dir_);
  }
  // The log as text: on Windows every line must end with CR LF.
  std::string log() const { return readText(dir_ + "/romdelta.log"); }

  std::string dir_;
};

struct ModeCase {
  std::vector<std::string> options;
  const char* expectedLog;
};

const ModeCase kModes[] = {
    {{}, "summary.log"},  {{"-v"}, "verbose.log"},  {{"-m"}, "merged.log"},
    {{"-s"}, "split.log"}, {{"-n"}, "nonmerged.log"},
};

std::string describe(const std::vector<std::string>& options) {
  std::string text = "romdelta";
  for (const std::string& o : options) text += " " + o;
  return text;
}

TEST_F(ExampleRun, EveryModeMatchesTheHandWrittenReport) {
  const std::string expectedOut = readFile(sourcePath("tests/app/expected/stdout.txt"));
  ASSERT_EQ(expectedOut, kBanner + kExampleLoading + kWritten);
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(describe(m.options));
    const std::string expectedLog = readFile(sourcePath(std::string("tests/app/expected/") + m.expectedLog));
    ASSERT_FALSE(expectedLog.empty());
    RunResult r = run(m.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expectedOut);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(log(), expectedLog);
  }
}

TEST_F(ExampleRun, SetTypeReportsIgnoreVerbose) {
  const struct {
    std::vector<std::string> options;
    const char* expectedLog;
  } cases[] = {
      {{"-v", "-m"}, "merged.log"},
      {{"-vs"}, "split.log"},
      {{"-v", "-v", "-n"}, "nonmerged.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.options));
    RunResult r = run(c.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + kExampleLoading + kWritten);
    EXPECT_EQ(log(), readFile(sourcePath(std::string("tests/app/expected/") + c.expectedLog)));
  }
}

TEST_F(ExampleRun, UnwritableLogIsAFailure) {
  // Every write is buffered, so the failure shows when the log is flushed
  // and closed; the run must not claim the report was written.
  if (kNoFullDevice) GTEST_SKIP() << kNoFullDevice;
  ASSERT_TRUE(linkToFullDevice(dir_ + "/romdelta.log"));
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(describe(m.options));
    RunResult r = run(m.options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kExampleLoading + "Error writing romdelta.log\n");
  }
}

TEST_F(ExampleRun, IdenticalListingsGiveAnEmptyLog) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(describe(m.options));
    writeFile(dir_ + "/romdelta.log", "left from an earlier run\n");
    RunResult r = run(m.options, "old.dat", "old.dat");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner +
                         "Loading old.dat... 6 games (9 ROMs)\n"
                         "Loading old.dat... 6 games (9 ROMs)\n"
                         "\nNo differences found\n");
    EXPECT_EQ(log(), "");
  }
}

TEST_F(ExampleRun, ChangeShownInNoSectionStillCountsAsADifference) {
  // The only change: a ROM added with a merge name, which no section of
  // the summary, -s or -m shows (it is in no ZIP of those types); -n's ZIP
  // of g gains it, so the non-merged report names g.zip.
  writeFile(dir_ + "/a.dat",
            "game (\n\tname g\n\tdescription \"G\"\n"
            "\trom ( name a.bin size 1 crc 11111111 )\n)\n");
  writeFile(dir_ + "/b.dat",
            "game (\n\tname g\n\tdescription \"G\"\n"
            "\trom ( name a.bin size 1 crc 11111111 )\n"
            "\trom ( name b.bin merge b.bin size 1 crc 22222222 )\n)\n");
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(describe(m.options));
    RunResult r = run(m.options, "a.dat", "b.dat");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner +
                         "Loading a.dat... 1 games (1 ROMs)\n"
                         "Loading b.dat... 1 games (2 ROMs)\n" +
                         kWritten);
    EXPECT_TRUE(fileExists(dir_ + "/romdelta.log"));
    const bool nonMerged = std::find(m.options.begin(), m.options.end(), "-n") != m.options.end();
    EXPECT_EQ(log(), nonMerged ? "--------------- Non-merged set changes (just rebuild the ZIPs) ----------------\n\n"
                                 "G [rebuild g.zip]\n\n"
                               : "");
  }
}

}  // namespace
