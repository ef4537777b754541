// A child that cannot be started is told apart from a program that ran:
// the start's failure names the step and the system's reason, a program's
// own exit status (127 included, which a shell gives for a command it
// cannot run) comes back as it is, and a run of the harness that cannot
// start its child fails the test with "could not start", never with an
// assertion on output that no program wrote.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "child_process.h"
#include "test_support.h"

namespace {

// The system's reason for a missing file, as the start's failure gives it,
// and the shell that can exit with any status (none on Windows).
#ifdef _WIN32
const std::string kNoSuchFile = "(error 2)";
const char* const kShell = nullptr;
#else
const std::string kNoSuchFile = std::strerror(ENOENT);
const char* const kShell = "/bin/sh";
#endif

ChildRun runIn(const std::string& dir, const std::string& exe, std::vector<std::string> args = {}) {
  ChildRun run;
  run.exe = exe;
  run.args = std::move(args);
  run.workDir = dir;
  run.outPath = dir + "/out";
  run.errPath = dir + "/err";
  return run;
}

}  // namespace

TEST(ChildProcess, AProgramThatIsNotThereIsNotStartedAndSaysWhy) {
  ScopedTempDir dir;
  const ChildEnd end = runChild(runIn(dir.path, dir.path + "/no-such-program"));
  EXPECT_FALSE(end.started);
  EXPECT_NE(end.startFailure.find(kNoSuchFile), std::string::npos) << end.startFailure;
  // Not a reason that passes: tried once.
  EXPECT_NE(end.startFailure.find(", 1 attempt"), std::string::npos) << end.startFailure;
}

TEST(ChildProcess, AWorkFolderThatIsNotThereIsNotStarted) {
  ScopedTempDir dir;
  ChildRun run = runIn(dir.path, ROMDELTA_EXE);
  run.workDir = dir.path + "/no-such-folder";
  const ChildEnd end = runChild(run);
  EXPECT_FALSE(end.started);
  EXPECT_NE(end.startFailure.find("no-such-folder"), std::string::npos) << end.startFailure;
}

TEST(ChildProcess, AProgramsOwnStatusComesBackAsItIs) {
  ScopedTempDir dir;
  // The refusing program ends with 125 on a refusal it does not know.
  ChildRun run = runIn(dir.path, ROMDELTA_REFUSING_EXE, {"old.dat", "new.dat"});
  run.environment = {std::string("ROMDELTA_REFUSE=no-such-refusal")};
  const ChildEnd end = runChild(run);
  EXPECT_TRUE(end.started) << end.startFailure;
  EXPECT_EQ(end.status, 125);
}

TEST(ChildProcess, AShellsStatus127IsItsOwnNotAFailedStart) {
  if (!kShell) GTEST_SKIP() << "no POSIX shell to exit with 127";
  ScopedTempDir dir;
  const ChildEnd end = runChild(runIn(dir.path, kShell, {"-c", "exit 127"}));
  EXPECT_TRUE(end.started) << end.startFailure;
  EXPECT_EQ(end.status, 127);
}

TEST(ChildProcess, AHarnessRunThatCannotStartFailsNamingTheStart) {
  ScopedTempDir dir;
  try {
    runRomdelta({"old.dat", "new.dat"}, dir.path + "/no-such-folder");
    ADD_FAILURE() << "the run was reported as started";
  } catch (const std::runtime_error& e) {
    const std::string prefix = std::string("could not start ") + ROMDELTA_EXE + ": ";
    EXPECT_EQ(std::string(e.what()).compare(0, prefix.size(), prefix), 0) << e.what();
  }
  EXPECT_THROW(runProgram(dir.path + "/no-such-program", {}, dir.path + "/out"), std::runtime_error);
}
