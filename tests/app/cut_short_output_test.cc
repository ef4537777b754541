// A report, update datafile or JSON report that cannot be written in full, because a
// write fails part of the way through (here: the process may write files
// of a few hundred bytes only, so the first bytes reach the file and the
// rest fail, as on a disk that fills up), is left empty: a report cut
// short would otherwise pass for a whole one with fewer changes. The run
// prints "Error writing" with the file's name in place of its closing line
// and ends with status 1. A log written in full stays when the datafile
// after it fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace {

// The coverage build writes its counters at the end of each run (to a
// scratch copy, see test_support.cc), into files the limit cuts short too,
// and says so on standard error.
#ifdef ROMDELTA_COVERAGE_BUILD
constexpr bool kCountersWritten = true;
#else
constexpr bool kCountersWritten = false;
#endif

const std::string kLoaded =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";

std::string expected(const char* name) {
  return readFile(sourcePath(std::string("tests/app/expected/") + name));
}

struct CutShort {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  CutShort() {
    writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
    writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
    writeFile(dir + "/romdelta.log", "an earlier report\n");
    writeFile(dir + "/update.dat", "an earlier datafile\n");
  }
  // The reason to skip where no file size limit can be set (Windows).
  static const char* unlimited() {
    return canLimitFileSize() ? nullptr : "no file-size limit can be set for a child on this platform";
  }
  RunResult run(const std::vector<std::string>& args, uint64_t limit) {
    RunOptions options;
    options.fileSizeLimit = limit;
    return runRomdelta(args, dir, options);
  }
};

}  // namespace

TEST(CutShortOutput, AReportCutShortIsLeftEmpty) {
  if (CutShort::unlimited()) GTEST_SKIP() << CutShort::unlimited();
  // The summary report takes 856 bytes, the verbose one 1,224; the console
  // lines (below 400 bytes) fit.
  for (const char* option : {"", "-v"}) {
    SCOPED_TRACE(option);
    CutShort c;
    std::vector<std::string> args = {"-u", "update.dat", "old.dat", "new.dat"};
    if (*option) args.insert(args.begin(), option);
    const RunResult r = c.run(args, 600);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing romdelta.log\n");
    if (!kCountersWritten) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(c.dir + "/romdelta.log"), "");
    EXPECT_EQ(readFile(c.dir + "/update.dat"), "an earlier datafile\n");
  }
}

TEST(CutShortOutput, ADatafileCutShortIsLeftEmptyAndTheWholeLogStays) {
  if (CutShort::unlimited()) GTEST_SKIP() << CutShort::unlimited();
  // The merged set's report takes 420 bytes, the datafile 517.
  CutShort c;
  const RunResult r = c.run({"-m", "-u", "update.dat", "old.dat", "new.dat"}, 480);
  EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing update.dat\n");
  if (!kCountersWritten) {
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(c.dir + "/romdelta.log"), expected("merged.log"));
  EXPECT_EQ(readFile(c.dir + "/update.dat"), "");
}

TEST(CutShortOutput, FilesBelowTheLimitAreWrittenAsEver) {
  if (CutShort::unlimited()) GTEST_SKIP() << CutShort::unlimited();
  CutShort c;
  const RunResult r = c.run({"-m", "-u", "update.dat", "old.dat", "new.dat"}, 600);
  EXPECT_EQ(r.out, kBanner + kLoaded + "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(c.dir + "/romdelta.log"), expected("merged.log"));
  EXPECT_EQ(readFile(c.dir + "/update.dat"), expected("update.dat"));
}

TEST(CutShortOutput, AJsonReportCutShortIsLeftEmptyAndTheLogAndDatafileStay) {
  if (CutShort::unlimited()) GTEST_SKIP() << CutShort::unlimited();
  // The JSON report of the merged sets takes over 5,000 bytes; the log
  // (420) and the datafile (517) fit.
  CutShort c;
  writeFile(c.dir + "/report.json", "an earlier JSON report\n");
  const RunResult r = c.run({"-m", "-u", "update.dat", "-j", "report.json", "old.dat", "new.dat"}, 1000);
  EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing report.json\n");
  if (!kCountersWritten) {
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(c.dir + "/romdelta.log"), expected("merged.log"));
  EXPECT_EQ(readFile(c.dir + "/update.dat"), expected("update.dat"));
  EXPECT_EQ(readFile(c.dir + "/report.json"), "");
}

TEST(CutShortOutput, AWebPageCutShortIsLeftEmptyAndTheFilesBeforeItStay) {
  if (CutShort::unlimited()) GTEST_SKIP() << CutShort::unlimited();
  // The merged sets' page takes over 6,000 bytes; the JSON report (5,300)
  // and everything before it fit.
  CutShort c;
  writeFile(c.dir + "/report.html", "an earlier page\n");
  const RunResult r = c.run({"-m", "-u", "update.dat", "-j", "report.json", "--html", "report.html", "old.dat",
                             "new.dat"}, 6000);
  EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing report.html\n");
  if (!kCountersWritten) {
    EXPECT_EQ(r.err, "");
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(c.dir + "/romdelta.log"), expected("merged.log"));
  EXPECT_EQ(readFile(c.dir + "/update.dat"), expected("update.dat"));
  EXPECT_NE(readFile(c.dir + "/report.json"), "");
  EXPECT_EQ(readFile(c.dir + "/report.html"), "");
}
