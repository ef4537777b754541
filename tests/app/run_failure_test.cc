// Failures of a comparison run: every listing that cannot be opened is
// reported, nothing is loaded after a failure, and romdelta.log is only
// created once both listings have loaded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <string>

#include "fault_files.h"
#include "test_support.h"

namespace {

// A listing whose open succeeds but whose reading fails (fault_files.h),
// placed in each run's folder where it is a file of its own.
const std::string kUnreadable = unreadableFile();

const std::string kOldLoaded = "Loading old.dat... 6 games (9 ROMs)\n";
const std::string kNewLoaded = "Loading new.dat... 6 games (10 ROMs)\n";

struct FailureCase {
  const char* label;
  std::string oldPath;
  std::string newPath;
  std::string stdoutAfterBanner;
  int status;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class RunFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunFailureTest, ReportsAndLeavesTheLogAlone) {
  const FailureCase& c = GetParam();
  SCOPED_TRACE(c.label);
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  placeUnreadableFile(dir);
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  std::filesystem::create_directory(dir + "/adir");
  const std::string previous = "an earlier report\n";
  writeFile(dir + "/romdelta.log", previous);

  RunOptions options;
  options.refuse = unreadableRefusal();
  RunResult r = runRomdelta({c.oldPath, c.newPath}, dir, options);
  EXPECT_EQ(r.out, kBanner + c.stdoutAfterBanner);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(dir + "/romdelta.log"), previous);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunFailureTest,
    ::testing::Values(
        FailureCase{"both missing", "gone1.dat", "gone2.dat",
                    "Error opening gone1.dat\nError opening gone2.dat\n", 2},
        FailureCase{"old missing", "gone1.dat", "new.dat", "Error opening gone1.dat\n", 1},
        FailureCase{"new missing: the old is not loaded either", "old.dat", "gone2.dat",
                    "Error opening gone2.dat\n", 1},
        FailureCase{"a directory beside a listing", "adir", "new.dat",
                    "Error: adir is a pack of listings and new.dat is one listing; give two packs or two listings\n", 1},
        FailureCase{"two directories without listings", "adir", "adir",
                    "Error opening adir: it holds no listings\nError opening adir: it holds no listings\n", 2},
        FailureCase{"old unreadable: the new is not loaded", kUnreadable, "new.dat",
                    "Loading " + kUnreadable + "...\nError reading " + kUnreadable + "\n", 1},
        FailureCase{"both unreadable: only the old listing's lines", kUnreadable, kUnreadable,
                    "Loading " + kUnreadable + "...\nError reading " + kUnreadable + "\n", 1},
        FailureCase{"new unreadable", "old.dat", kUnreadable,
                    kOldLoaded + "Loading " + kUnreadable + "...\nError reading " + kUnreadable +
                        "\n",
                    1}));

TEST(RunFailure, LogThatCannotBeCreated) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/romdelta.log"));
  RunResult r = runRomdelta({"old.dat", "new.dat"}, dir);
  EXPECT_EQ(r.out, kBanner + kOldLoaded + kNewLoaded + "Error opening romdelta.log for writing\n");
  EXPECT_EQ(r.status, 1);
}

// The two listings load side by side; a new listing that is read long
// before the old one still has its line printed second.
TEST(RunFailure, NewListingLinePrintedAfterALargeOldListing) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  std::string old = readFile(sourcePath("examples/old.dat"));
  for (int i = 0; i < 400000; ++i) old += "\tyear 1982 (padding lines are not statements)\n";
  writeFile(dir + "/old.dat", old);
  writeFile(dir + "/tiny.dat", "game (\n\tname tiny\n\trom ( name t.bin size 1 crc 12345678 )\n)\n");
  RunResult r = runRomdelta({"old.dat", "tiny.dat"}, dir);
  EXPECT_EQ(r.out, kBanner + kOldLoaded + "Loading tiny.dat... 1 games (1 ROMs)\n" +
                       "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(r.status, 0);
}

// A new listing read from a pipe is loaded only after the old one, so a run
// whose old listing fails ends at once, however long the pipe's writer
// keeps it open (here up to 60 seconds, without writing): a run that waits
// for the writer outlasts the test's TIMEOUT of 10 seconds
// (tests/CMakeLists.txt).
TEST(RunFailure, FailingOldListingDoesNotWaitForANewListingOnAPipe) {
  if (kNoFifo) GTEST_SKIP() << kNoFifo;
  ScopedTempDir scratch;
  const std::string fifo = scratch.path + "/new.dat";
  ASSERT_TRUE(makeFifo(fifo));
  std::atomic<bool> runEnded{false};
  std::thread writer([&] {
    const auto tick = std::chrono::milliseconds(10);
    int fd = -1;  // opens as soon as the run has the pipe open for reading
    for (int i = 0; i < 3000 && fd < 0 && !runEnded; ++i) {
      fd = openFifoForWriting(fifo);
      if (fd < 0) std::this_thread::sleep_for(tick);
    }
    for (int i = 0; i < 6000 && !runEnded; ++i) std::this_thread::sleep_for(tick);
    if (fd >= 0) closeFifo(fd);
  });
  RunResult r = runRomdelta({kUnreadable, "new.dat"}, scratch.path);
  runEnded = true;
  writer.join();
  EXPECT_EQ(r.out, kBanner + "Loading " + kUnreadable + "...\nError reading " + kUnreadable + "\n");
  EXPECT_EQ(r.status, 1);
}

TEST(RunFailure, IdenticalListingsGiveAnEmptyLog) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/romdelta.log", "an earlier report\n");
  RunResult r = runRomdelta({"old.dat", "old.dat"}, dir);
  EXPECT_EQ(r.out, kBanner + kOldLoaded + kOldLoaded + "\nNo differences found\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir + "/romdelta.log"), "");
}

}  // namespace
