// The record of the renames in a collection folder (rename_record.h),
// carried out on temporary folders: its form byte for byte, written by
// hand from the rules (each line's check the CRC-32 of its text); a record
// left by an interrupted run finished as planned; and records damaged,
// cut short, of a later version, naming entries outside the folder or a
// rename over an entry, each read as far as it is sound and never causing
// a rename outside the folder or over an entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "rename/folder_state.h"
#include "rename/rename.h"
#include "rename/rename_record.h"
#include "system/crc32.h"
#include "test_support.h"

namespace {

// A record line written out by hand: the fields, a tab, the check.
std::string line(const std::string& text) {
  char check[16];
  std::snprintf(check, sizeof check, "\t%08x\n", static_cast<unsigned>(crc32(text)));
  return text + check;
}

std::string reportLines(const RenameReport& r) {
  std::string out;
  for (const RenamedEntry& e : r.entries) {
    out += std::string(spanText(r.text, e.from)) + " -> " + std::string(spanText(r.text, e.to));
    if (e.outcome == RenameOutcome::kTaken) out += " (taken)";
    if (e.outcome == RenameOutcome::kFailed) out += " (failed)";
    out += "\n";
  }
  return out;
}

std::string kHeadLine() { return line("romdelta-renames\t1"); }

RenameRequests requests(const std::vector<std::pair<std::string, std::string>>& pairs) {
  RenameRequests q;
  q.oldDigest = "crc32:00000001:10";
  q.newDigest = "crc32:00000002:20";
  for (const auto& [from, to] : pairs) addGameRename(q, "", from, "", to);
  return q;
}

TEST(RenameRecord, HoldsThePlanWithItsTemporaryNamesAndEachStepMarked) {
  ScopedTempDir root;
  const std::string dir = root.path + "/roms";
  makeEntries(root.path, {"roms/"});
  makeEntries(dir, {"Foo.zip", "x.zip", "y.zip", "rocket.zip"});
  RenameReport report;
  testing::internal::CaptureStdout();
  EXPECT_EQ(carryOutRenames(requests({{"Foo", "foo"}, {"x", "y"}, {"y", "x"}, {"rocket", "rocket%1"}}), {dir}, false,
                            report),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(readFile(dir + "/romdelta-renames.txt"),
            line("romdelta-renames\t1") + line("plan\tcrc32:00000001:10\tcrc32:00000002:20") +
                line("move\tFoo.zip\t.romdelta-renaming-0\t") +
                line("move\t.romdelta-renaming-0\tfoo.zip\tFoo.zip") +
                line("move\trocket.zip\trocket%251.zip\trocket.zip") +
                line("move\tx.zip\t.romdelta-renaming-1\t") + line("move\ty.zip\tx.zip\ty.zip") +
                line("move\t.romdelta-renaming-1\ty.zip\tx.zip") + line("planned\t6") + line("done\t1") +
                line("done\t2") + line("done\t3") + line("done\t4") + line("done\t5") + line("done\t6"));
  EXPECT_EQ(folderState(dir), "foo.zip=Foo.zip\nrocket%1.zip=rocket.zip\nx.zip=y.zip\ny.zip=x.zip\n");
  // A tab, a line end and "%" in a field, written and read back.
  EXPECT_EQ(recordLine({"move", "a\tb\nc\rd%e", "f", ""}), line("move\ta%09b%0Ac%0Dd%25e\tf\t"));
  RenameRecord back;
  parseRenameRecord(kHeadLine() + line("plan\ta%09b%0Ac%0Dd%25e\ty") + line("planned\t0"), back);
  ASSERT_EQ(back.plans.size(), 1u);
  EXPECT_EQ(spanText(back.text, back.plans[0].oldDigest), "a\tb\nc\rd%e");
  EXPECT_TRUE(back.whole);
  // Nothing more to do: the record is left as it is.
  const std::string record = readFile(dir + "/romdelta-renames.txt");
  RenameReport again;
  EXPECT_EQ(carryOutRenames(requests({{"Foo", "foo"}, {"x", "y"}, {"y", "x"}}), {dir}, false, again), 0);
  EXPECT_EQ(reportLines(again), "");
  EXPECT_EQ(readFile(dir + "/romdelta-renames.txt"), record);
}

// The folder an interrupted run left: a.zip renamed to b.zip, c.zip not yet
// to a.zip (the plan of a chain c -> a -> b), and a file beside the folder.
struct Interrupted {
  ScopedTempDir root;
  std::string dir = root.path + "/roms";
  Interrupted() {
    makeEntries(root.path, {"roms/", "outside.txt"});
    makeEntries(dir, {"b.zip", "c.zip"});
  }
};

const std::string kHead = line("romdelta-renames\t1");
const std::string kPlan = line("plan\tcrc32:00000001:10\tcrc32:00000002:20") +
                          line("move\ta.zip\tb.zip\ta.zip") + line("move\tc.zip\ta.zip\tc.zip") +
                          line("planned\t2");

TEST(RenameRecord, DamagedRecordsAreReadAsFarAsTheyAreSound) {
  struct Case {
    const char* what;
    std::string record;
    std::string console;  // after "Error reading DIR/romdelta-renames.txt: "
    std::string report;
    std::string state;
  } cases[] = {
      {"sound, the second step left", kHead + kPlan + line("done\t1"), "", "c.zip -> a.zip\n",
       "a.zip=c.zip\nb.zip=b.zip\n"},
      {"the first step's mark unwritten: made, as its source is gone and its target there", kHead + kPlan, "",
       "a.zip -> b.zip\nc.zip -> a.zip\n", "a.zip=c.zip\nb.zip=b.zip\n"},
      {"cut short in its last mark", kHead + kPlan + line("done\t1").substr(0, 5), "damaged at line 6; read up to it\n",
       "a.zip -> b.zip\nc.zip -> a.zip\n", "a.zip=c.zip\nb.zip=b.zip\n"},
      {"a step damaged: the plan counts for nothing", kHead + kPlan.substr(0, kPlan.size() - 40) + "X" +
                                                         kPlan.substr(kPlan.size() - 39) + line("done\t1"),
       "damaged at line 2; read up to it\n", "", "b.zip=b.zip\nc.zip=c.zip\n"},
      {"cut short before its planned line: the plan counts for nothing",
       kHead + kPlan.substr(0, kPlan.size() - line("planned\t2").size()), "damaged at line 2; read up to it\n", "",
       "b.zip=b.zip\nc.zip=c.zip\n"},
      {"a later version, in the lines this one knows", line("romdelta-renames\t7") + kPlan + line("done\t1"), "",
       "c.zip -> a.zip\n", "a.zip=c.zip\nb.zip=b.zip\n"},
      {"a later version's line of an unknown kind inside the plan",
       line("romdelta-renames\t7") + line("plan\tcrc32:00000001:10\tcrc32:00000002:20") +
           line("swap\ta.zip\tb.zip") + line("move\tc.zip\ta.zip\tc.zip") + line("planned\t1"),
       "damaged at line 2; read up to it\n", "", "b.zip=b.zip\nc.zip=c.zip\n"},
      {"an entry outside the folder", kHead + line("plan\tx\ty") + line("move\t../outside.txt\tin.txt\t../outside.txt") +
                                           line("planned\t1"),
       "damaged at line 2; read up to it\n", "", "b.zip=b.zip\nc.zip=c.zip\n"},
      {"a path of three parts", kHead + line("plan\tx\ty") + line("move\tc.zip\ta/b/c.zip\tc.zip") + line("planned\t1"),
       "damaged at line 2; read up to it\n", "", "b.zip=b.zip\nc.zip=c.zip\n"},
      {"a rename over an entry", kHead + line("plan\tx\ty") + line("move\tc.zip\tb.zip\tc.zip") + line("planned\t1"),
       "", "c.zip -> b.zip (taken)\n", "b.zip=b.zip\nc.zip=c.zip\n"},
      {"a mark of a step no plan holds", kHead + kPlan + line("done\t3"), "damaged at line 6; read up to it\n",
       "a.zip -> b.zip\nc.zip -> a.zip\n", "a.zip=c.zip\nb.zip=b.zip\n"},
      {"not a record at all", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "damaged at line 1; read up to it\n", "",
       "b.zip=b.zip\nc.zip=c.zip\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Interrupted f;
    const std::string path = f.dir + "/romdelta-renames.txt";
    writeFile(path, k.record);
    RenameReport report;
    testing::internal::CaptureStdout();
    EXPECT_EQ(carryOutRenames(requests({}), {f.dir}, false, report), 0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, k.console.empty() ? "" : "Error reading " + path + ": " + k.console);
    EXPECT_EQ(reportLines(report), k.report);
    EXPECT_EQ(folderState(f.dir), k.state);
    EXPECT_EQ(readFile(f.root.path + "/outside.txt"), "outside.txt");
    EXPECT_FALSE(fileExists(f.dir + "/in.txt"));
    EXPECT_FALSE(fileExists(f.dir + "/.romdelta-renames.txt.new"));
    // What the run wrote is sound throughout.
    RenameRecord after;
    std::string message;
    ASSERT_TRUE(readRenameRecord(path, after, message));
    if (!k.report.empty()) {
      EXPECT_TRUE(after.whole);
    }
  }
}

// A dry run after an interrupted one tells what the plan has left to do,
// and writes and renames nothing.
TEST(RenameRecord, ADryRunTellsWhatAnInterruptedPlanHasLeft) {
  Interrupted f;
  const std::string path = f.dir + "/romdelta-renames.txt";
  writeFile(path, kHead + kPlan + line("done\t1"));
  RenameReport report;
  EXPECT_EQ(carryOutRenames(requests({{"b", "d"}}), {f.dir}, true, report), 0);
  EXPECT_EQ(reportLines(report), "c.zip -> a.zip\n");  // b.zip was renamed by these listings
  EXPECT_EQ(folderState(f.dir), "b.zip=b.zip\nc.zip=c.zip\n");
  EXPECT_EQ(readFile(path), kHead + kPlan + line("done\t1"));
}

// A record that is not sound throughout is written anew from its sound
// part before a new plan is added, so that the plan is read back.
TEST(RenameRecord, ANewPlanAfterADamagedRecordIsReadBack) {
  Interrupted f;
  const std::string path = f.dir + "/romdelta-renames.txt";
  writeFile(path, kHead + kPlan + line("done\t1") + line("done\t2").substr(0, 4));
  makeEntries(f.dir, {"a.zip"});  // c.zip's step is refused: a.zip is there
  RenameReport report;
  testing::internal::CaptureStdout();
  EXPECT_EQ(carryOutRenames(requests({{"b", "d"}}), {f.dir}, false, report), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error reading " + path + ": damaged at line 7; read up to it\n");
  EXPECT_EQ(reportLines(report), "c.zip -> a.zip (taken)\n");  // b.zip was renamed by these listings
  EXPECT_EQ(readFile(path), kHead + kPlan + line("done\t1") + line("refused\t2"));
  EXPECT_EQ(folderState(f.dir), "a.zip=a.zip\nb.zip=b.zip\nc.zip=c.zip\n");

  RenameReport other;
  RenameRequests q = requests({{"b", "d"}});
  q.newDigest = "crc32:00000003:30";  // another pair: b.zip is renamed
  EXPECT_EQ(carryOutRenames(q, {f.dir}, false, other), 0);
  EXPECT_EQ(reportLines(other), "b.zip -> d.zip\n");
  RenameRecord after;
  std::string message;
  ASSERT_TRUE(readRenameRecord(path, after, message));
  EXPECT_TRUE(after.whole);
  EXPECT_EQ(after.plans.size(), 2u);
}

// An entry left at a temporary name by an earlier plan (its new name and
// its old one both taken) is tried again by every run; a new plan's
// temporary names are numbered above every one the record holds, so that
// none is taken for another.
TEST(RenameRecord, TemporaryNamesOfEarlierPlansAreNotUsedAgain) {
  ScopedTempDir root;
  const std::string dir = root.path + "/roms";
  makeEntries(root.path, {"roms/"});
  makeEntries(dir, {".romdelta-renaming-4", "m.zip", "n.zip", "Bar.zip"});
  const std::string path = dir + "/romdelta-renames.txt";
  writeFile(path, kHead + line("plan\tx\ty") + line("move\tm.zip\t.romdelta-renaming-4\t") +
                      line("move\t.romdelta-renaming-4\tn.zip\tm.zip") + line("planned\t2") + line("done\t1") +
                      line("refused\t2"));
  RenameReport report;
  EXPECT_EQ(carryOutRenames(requests({{"Bar", "bar"}}), {dir}, false, report), 0);
  EXPECT_EQ(reportLines(report), "Bar.zip -> bar.zip\n");
  EXPECT_EQ(folderState(dir), ".romdelta-renaming-4=.romdelta-renaming-4\nbar.zip=Bar.zip\nm.zip=m.zip\nn.zip=n.zip\n");
  EXPECT_NE(readFile(path).find(line("move\tBar.zip\t.romdelta-renaming-5\t")), std::string::npos);
  // Once its old name is free, it goes back there.
  std::filesystem::remove(dir + "/m.zip");
  RenameReport again;
  EXPECT_EQ(carryOutRenames(requests({{"Bar", "bar"}}), {dir}, false, again), 0);
  EXPECT_EQ(folderState(dir), "bar.zip=Bar.zip\nm.zip=.romdelta-renaming-4\nn.zip=n.zip\n");
  EXPECT_NE(readFile(path).find(line("back\t2")), std::string::npos);
}

}  // namespace
