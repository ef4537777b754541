// -r through the built program on a collection whose renames hold a chain
// (j6k -> j6j -> ... -> j6f, with the settings file of j6i alone, whose
// new name j6h.cfg is free), a swap (dotron and dotrona), a circle of
// three, a rename of case only and a plain one: the folder after the run
// against the state written by hand; the process ended after and just
// before each single rename and run again, then once more, against the
// same state, the last run renaming nothing; the same command run twice;
// two pairs of listings in turn against the one pair from the first to
// the last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rename_run_fixtures.h"
#include "child_process.h"
#include "rename/folder_state.h"
#include "test_support.h"

namespace {

using namespace rename_run;

const std::string kChainAndCircles = game("j6k", "K", "10000001") + game("j6j", "J", "10000002") +
                                     game("j6i", "I", "10000003") + game("j6h", "H", "10000004") +
                                     game("j6g", "G", "10000005") + game("dotron", "Dotron", "20000001") +
                                     game("dotrona", "Dotron A", "20000002") + game("p", "P", "30000001") +
                                     game("q", "Q", "30000002") + game("r", "R", "30000003") +
                                     game("Foo", "Foo", "40000001") + game("rocket", "Rocket", "50000001");

// The listing after: each chain game one letter down, dotron and dotrona
// swapped, p -> q -> r -> p, Foo -> foo, rocket -> rocketw.
const std::string kRenamed = game("j6j", "K", "10000001") + game("j6i", "J", "10000002") +
                             game("j6h", "I", "10000003") + game("j6g", "H", "10000004") +
                             game("j6f", "G", "10000005") + game("dotron", "Dotron", "20000002") +
                             game("dotrona", "Dotron A", "20000001") + game("p", "P", "30000003") +
                             game("q", "Q", "30000001") + game("r", "R", "30000002") +
                             game("foo", "Foo", "40000001") + game("rocketw", "Rocket", "50000001");

struct Chains {
  ScopedTempDir work;
  std::string dir = work.path + "/roms";

  Chains() {
    writeFile(work.path + "/old.dat", kChainAndCircles);
    writeFile(work.path + "/new.dat", kRenamed);
    makeEntries(work.path, {"roms/"});
    makeEntries(dir, {"j6k.zip", "j6j.zip", "j6i.zip", "j6h.zip", "j6g.zip", "j6i.cfg", "dotron.zip",
                      "dotrona.zip", "dotron.cfg", "p.zip", "q.zip", "r.zip", "Foo.zip", "rocket.zip"});
  }

  RunResult run(const std::string& refuse = "", const char* oldListing = "old.dat",
                const char* newListing = "new.dat") const {
    RunOptions how;
    how.refuse = refuse;
    return runRomdelta({"-r", "roms", oldListing, newListing}, work.path, how);
  }
};

// Every entry with the content of the entry that had its old name.
const std::string kAfter =
    "dotron.zip=dotrona.zip\n"
    "dotrona.cfg=dotron.cfg\n"
    "dotrona.zip=dotron.zip\n"
    "foo.zip=Foo.zip\n"
    "j6f.zip=j6g.zip\n"
    "j6g.zip=j6h.zip\n"
    "j6h.cfg=j6i.cfg\n"
    "j6h.zip=j6i.zip\n"
    "j6i.zip=j6j.zip\n"
    "j6j.zip=j6k.zip\n"
    "p.zip=r.zip\n"
    "q.zip=p.zip\n"
    "r.zip=q.zip\n"
    "rocketw.zip=rocket.zip\n";

// 14 entries; the rename of case only and each circle take one rename
// more, through a temporary name: 17 renames.
constexpr int kRenames = 17;

bool saysNothingRenamed(const RunResult& run) {
  return run.out.find("\n0 entries renamed, 0 not renamed\n") != std::string::npos;
}

TEST(RenameRecordRun, ChainsAndCirclesEndedAtEveryRenameEndAsAnUninterruptedRun) {
  {
    Chains whole;
    const RunResult run = whole.run();
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\n14 entries renamed, 0 not renamed\n"), std::string::npos) << run.out;
    EXPECT_EQ(folderState(whole.dir), kAfter);
  }
  for (const char* hook : {"renames-before-end=", "end-before-rename="}) {
    int ended = 0;
    for (int n = 1; n <= kRenames + 1; ++n) {
      SCOPED_TRACE(hook + std::to_string(n));
      Chains c;
      const RunResult cut = c.run(hook + std::to_string(n));
      if (cut.status == 0) break;  // fewer renames than n: the whole run went through
      ASSERT_EQ(cut.status, 86) << cut.out << cut.err;
      ++ended;
      const RunResult again = c.run();
      EXPECT_EQ(again.status, 0) << again.out;
      EXPECT_EQ(folderState(c.dir), kAfter);
      if (hook[0] == 'e') continue;  // once a point is enough for what follows
      const RunResult third = c.run();
      EXPECT_EQ(third.status, 0) << third.out;
      EXPECT_TRUE(saysNothingRenamed(third)) << third.out;
      EXPECT_EQ(folderState(c.dir), kAfter);
    }
    EXPECT_EQ(ended, kRenames);
  }
}

// The record's disk fills up (a limit on the size of the files the run
// writes, with the log going to the null device) after its plan and some of
// its marks: the run stops renaming with one line and a failed status, and
// the next run finishes the plan as an uninterrupted run would.
TEST(RenameRecordRun, ARecordWhoseDiskFillsUpStopsTheRenamesAndTheNextRunFinishes) {
  if (!canLimitFileSize()) GTEST_SKIP() << "no limit on the size of a child's files here";
  Chains c;
  RunOptions how;
  how.fileSizeLimit = 1024;  // the plan and a few marks
  const RunResult cut = runRomdelta({"-o", "/dev/null", "-r", "roms", "old.dat", "new.dat"}, c.work.path, how);
  EXPECT_GT(cut.status, 1) << cut.out;  // the record, and each rename not made
  EXPECT_NE(cut.out.find("\nError writing roms/romdelta-renames.txt: File too large\n"), std::string::npos) << cut.out;
  EXPECT_NE(folderState(c.dir), kAfter);
  const RunResult again = c.run();
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(folderState(c.dir), kAfter);
  EXPECT_TRUE(saysNothingRenamed(c.run()));
  EXPECT_EQ(folderState(c.dir), kAfter);
}

// The settings of j6i took the free name j6h.cfg; the same command again
// must not take them for the old j6h's and move them on to j6g.cfg.
TEST(RenameRecordRun, TheSameCommandAgainRenamesNothing) {
  Chains c;
  ASSERT_EQ(c.run().status, 0);
  const std::string firstLog = readText(c.work.path + "/romdelta.log");
  EXPECT_NE(firstLog.find(kRenamedTitle + "roms: Foo.zip -> foo.zip\n"), std::string::npos) << firstLog;
  for (int time = 2; time <= 3; ++time) {
    SCOPED_TRACE(time);
    const RunResult again = c.run();
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(saysNothingRenamed(again)) << again.out;
    EXPECT_EQ(folderState(c.dir), kAfter);
    EXPECT_EQ(readText(c.work.path + "/romdelta.log").find("Renamed files"), std::string::npos);
  }
}

// A later release (newer.dat) renames rocketw and foo once more and
// swaps dotron back: run on the first pair, then on the second, each entry
// goes along both steps, as one run from the first listing to the last
// takes it; each pair run again renames nothing.
TEST(RenameRecordRun, TwoPairsInTurnCarryEachEntryAlongBoth) {
  const std::string newer = game("j6j", "K", "10000001") + game("j6i", "J", "10000002") +
                            game("j6h", "I", "10000003") + game("j6g", "H", "10000004") +
                            game("j6f", "G", "10000005") + game("dotron", "Dotron", "20000001") +
                            game("dotrona", "Dotron A", "20000002") + game("p", "P", "30000003") +
                            game("q", "Q", "30000001") + game("r", "R", "30000002") +
                            game("foo2", "Foo", "40000001") + game("rocket2", "Rocket", "50000001");
  Chains direct;
  writeFile(direct.work.path + "/newer.dat", newer);
  ASSERT_EQ(direct.run("", "old.dat", "newer.dat").status, 0);
  const std::string expected =
      "dotron.cfg=dotron.cfg\n"
      "dotron.zip=dotron.zip\n"
      "dotrona.zip=dotrona.zip\n"
      "foo2.zip=Foo.zip\n"
      "j6f.zip=j6g.zip\n"
      "j6g.zip=j6h.zip\n"
      "j6h.cfg=j6i.cfg\n"
      "j6h.zip=j6i.zip\n"
      "j6i.zip=j6j.zip\n"
      "j6j.zip=j6k.zip\n"
      "p.zip=r.zip\n"
      "q.zip=p.zip\n"
      "r.zip=q.zip\n"
      "rocket2.zip=rocket.zip\n";
  EXPECT_EQ(folderState(direct.dir), expected);

  Chains inTurn;
  writeFile(inTurn.work.path + "/newer.dat", newer);
  ASSERT_EQ(inTurn.run("", "old.dat", "new.dat").status, 0);
  ASSERT_EQ(folderState(inTurn.dir), kAfter);
  const RunResult second = inTurn.run("", "new.dat", "newer.dat");
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("\n5 entries renamed, 0 not renamed\n"), std::string::npos) << second.out;
  EXPECT_EQ(folderState(inTurn.dir), expected);
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"new.dat", "newer.dat"}, {"old.dat", "new.dat"}}) {
    SCOPED_TRACE(std::string(from) + " " + to);
    const RunResult again = inTurn.run("", from, to);
    EXPECT_TRUE(saysNothingRenamed(again)) << again.out;
    EXPECT_EQ(folderState(inTurn.dir), expected);
  }
}

}  // namespace
