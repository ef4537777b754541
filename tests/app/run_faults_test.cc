// Faults around the run: every run that fails before romdelta.log is opened
// (misuse, listings missing, directories or unreadable) leaves an existing
// log exactly as it was: content, inode and modification time. A report
// lost to a full device is reported, with status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fault_files.h"
#include "test_support.h"

namespace {

// The two listings share neither game name nor CRC, so the comparison has something to write in
// the modes tried on the full device. A pair that agreed would write nothing and could not fail
// there.
const std::string kOld = "game (\n\tname a\n\trom ( name r size 1 crc 00000001 )\n)\n";
const std::string kNew = "game (\n\tname b\n\trom ( name r size 1 crc 00000002 )\n)\n";
// Has to stay above kFailingRuns: the NewUnreadable row is built from this string at start-up, and
// such objects are initialised from top to bottom within a file.
const std::string kOldLoaded = "Loading old.dat... 1 games (1 ROMs)\n";
const std::string kNewLoaded = "Loading new.dat... 1 games (1 ROMs)\n";

// A scratch folder with old.dat, new.dat and an empty folder "dir".
struct RunDir {
  ScopedTempDir scratch;
  // Refers to the member above, so scratch must stay declared first.
  const std::string& path = scratch.path;
  RunDir() {
    writeFile(path + "/old.dat", kOld);
    writeFile(path + "/new.dat", kNew);
    // An ASSERT does not compile in a constructor, so a failure here is recorded and the test goes
    // on.
    EXPECT_TRUE(std::filesystem::create_directory(path + "/dir"));
  }
};

struct FailingRun {
  const char* name;
  std::vector<std::string> args;
  std::string out;  // after the banner
  // Counts the listings that could not be opened: one missing gives 1, two give 2, and so does a
  // directory with a missing file. Misuse, a directory beside a listing and a failed read give 1.
  int status;
};

// GoogleTest finds this overload through FailingRun's namespace and shows the row's name in place
// of its raw bytes.
void PrintTo(const FailingRun& r, std::ostream* os) { *os << r.name; }

// /proc/self/mem opens like a file, but reading its start fails: the
// process has nothing mapped at address 0.
const FailingRun kFailingRuns[] = {
    {"NoArguments", {}, "Error: no listings given; give two listings, or two packs\n" + kUsage, 1},
    {"OneListing", {"old.dat"}, "Error: one listing given; give two listings, or two packs\n" + kUsage, 1},
    {"ThreeListings", {"old.dat", "new.dat", "new.dat"},
     "Error: 3 names given; give two listings, or two packs\n" + kUsage, 1},
    {"TwoSetTypes", {"-m", "-s", "old.dat", "new.dat"},
     "Error: only one of -m, -s, -n and -f may be given\n" + kUsage, 1},
    {"OptionAfterListing", {"old.dat", "-m", "new.dat"},
     "Error: option -m after the file names; options come first\n" + kUsage, 1},
    {"OldMissing", {"missing.dat", "new.dat"}, "Error opening missing.dat\n", 1},
    {"NewMissing", {"old.dat", "missing.dat"}, "Error opening missing.dat\n", 1},
    {"BothMissing", {"gone1.dat", "gone2.dat"}, "Error opening gone1.dat\nError opening gone2.dat\n", 2},
    {"OldIsDirectory", {"dir", "new.dat"},
     "Error: dir is a pack of listings and new.dat is one listing; give two packs or two listings\n", 1},
    {"NewIsDirectory", {"-v", "old.dat", "dir"},
     "Error: dir is a pack of listings and old.dat is one listing; give two packs or two listings\n", 1},
    {"BothAreDirectories", {"-n", "dir", "dir/"},
     "Error opening dir: it holds no listings\nError opening dir/: it holds no listings\n", 2},
    {"DirectoryAndMissing", {"dir", "missing.dat"}, "Error opening dir\nError opening missing.dat\n", 2},
    {"OldUnreadable", {"/proc/self/mem", "new.dat"},
     "Loading /proc/self/mem...\nError reading /proc/self/mem\n", 1},
    {"NewUnreadable", {"-s", "old.dat", "/proc/self/mem"},
     kOldLoaded + "Loading /proc/self/mem...\nError reading /proc/self/mem\n", 1},
};

class FailingRunLeavesLog : public testing::TestWithParam<FailingRun> {};

}  // namespace

TEST_P(FailingRunLeavesLog, UntouchedByteForByte) {
  const FailingRun& run = GetParam();
  RunDir runDir;
  const std::string& dir = runDir.path;
  // The unreadable listing of the table is the platform's (fault_files.h).
  std::vector<std::string> args = run.args;
  std::string out = run.out;
  RunOptions options;
  for (std::string& arg : args) {
    if (arg != "/proc/self/mem") continue;
    arg = unreadableFile();
    placeUnreadableFile(dir);
    options.refuse = unreadableRefusal();
  }
  for (size_t at = 0; (at = out.find("/proc/self/mem", at)) != std::string::npos; at += unreadableFile().size())
    out.replace(at, 14, unreadableFile());
  const std::string log = dir + "/romdelta.log";
  const std::string before("previous report\n\0\xff kept as it was\r\n", 35);
  writeFile(log, before);
  struct stat st0;
  ASSERT_EQ(stat(log.c_str(), &st0), 0);
  // The log's stamp moved a year back: a rewrite would set it to the
  // present, whatever the file system's granularity.
  const auto stamp = std::filesystem::last_write_time(log) - std::chrono::hours(24 * 365);
  std::filesystem::last_write_time(log, stamp);

  RunResult r = runRomdelta(args, dir, options);
  EXPECT_EQ(r.out, kBanner + out);
  EXPECT_EQ(r.status, run.status);
  EXPECT_EQ(readFile(log), before);
  struct stat st1;
  ASSERT_EQ(stat(log.c_str(), &st1), 0);
  EXPECT_EQ(st1.st_ino, st0.st_ino);
  EXPECT_TRUE(std::filesystem::last_write_time(log) == stamp);
}

INSTANTIATE_TEST_SUITE_P(Runs, FailingRunLeavesLog, testing::ValuesIn(kFailingRuns),
                         [](const testing::TestParamInfo<FailingRun>& info) {
                           // Becomes the last part of the test's name, so a row's name must be
                           // unique in the table and hold no spaces or punctuation.
                           return std::string(info.param.name);
                         });

TEST(RunFaults, LogOnFullDeviceIsReportedAsWriteError) {
  RunDir runDir;
  const std::string& dir = runDir.path;
  if (kNoFullDevice) GTEST_SKIP() << kNoFullDevice;
  ASSERT_TRUE(linkToFullDevice(dir + "/romdelta.log"));
  for (std::string option : {"", "-v", "-m", "-s", "-n"}) {
    SCOPED_TRACE(option);
    std::vector<std::string> args = {"old.dat", "new.dat"};
    // The empty option stands for the default mode and is left out, as it would otherwise be
    // passed as an argument of its own. The others go before the listings, since an option after a
    // listing is misuse (OptionAfterListing).
    if (!option.empty()) args.insert(args.begin(), option);
    RunResult r = runRomdelta(args, dir);
    EXPECT_EQ(r.out, kBanner + kOldLoaded + kNewLoaded + "Error writing romdelta.log\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
  }
}

TEST(RunFaults, EmptyReportOnFullDeviceLosesNothing) {
  // Identical listings write nothing, so nothing can fail to be written.
  RunDir runDir;
  const std::string& dir = runDir.path;
  if (kNoFullDevice) GTEST_SKIP() << kNoFullDevice;
  ASSERT_TRUE(linkToFullDevice(dir + "/romdelta.log"));
  RunResult r = runRomdelta({"old.dat", "old.dat"}, dir);
  EXPECT_EQ(r.out, kBanner + kOldLoaded + kOldLoaded + "\nNo differences found\n");
  EXPECT_EQ(r.status, 0);
}
