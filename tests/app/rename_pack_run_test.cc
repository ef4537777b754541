// -r through the built program on two packs of listings: listing folders
// renamed (a listing paired by the name in its header, one paired by its
// games), games moved between listings into folders made for them, the
// folder after the run against the state written by hand, the end of the
// log, the JSON report; the process ended after each single rename and
// run again; a rename the system refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/rename_run_fixtures.h"
#include "json_report_checks.h"
#include "rename/folder_state.h"
#include "test_support.h"

namespace {

using namespace rename_run;

// Two packs: nes.dat with a renamed game and one moved to snes.dat (new),
// "Lynx Old.dat" renamed to "Lynx New.dat" (paired by the name in their
// headers) with a renamed game of its own and one moved in from nes.dat.
struct Packs {
  // Declared before dir, whose initializer reads work.path; members are initialized in this order.
  ScopedTempDir work;
  std::string dir = work.path + "/sets";

  // Games are matched by checksum: 22222222 is zelda in old/nes.dat and zelda2 in new/snes.dat, so
  // its files must change both folder and name.
  Packs() {
    // Put at the top of both Lynx listings, whose file names differ, so the shared header name is
    // what pairs them.
    const std::string lynxHeader = "clrmamepro (\n\tname \"Lynx\"\n)\n\n";
    makeEntries(work.path, {"old/", "new/", "sets/"});
    writeFile(work.path + "/old/nes.dat", game("smb", "Mario", "11111111") + game("zelda", "Zelda", "22222222") +
                                             game("tet", "Tetris", "33333333") + game("same", "Same", "44444444"));
    writeFile(work.path + "/old/Lynx Old.dat", lynxHeader + game("chip", "Chip", "55555555") +
                                                   game("keep", "Keep", "66666666"));
    // nes.dat keeps its file name, so its folder stays. Only smb changes name within it; zelda and
    // tet are gone from it and turn up in the other two listings.
    writeFile(work.path + "/new/nes.dat", game("smb1", "Mario", "11111111") + game("same", "Same", "44444444"));
    writeFile(work.path + "/new/snes.dat", game("zelda2", "Zelda", "22222222"));
    writeFile(work.path + "/new/Lynx New.dat", lynxHeader + game("chip2", "Chip", "55555555") +
                                                   game("keep", "Keep", "66666666") + game("tetris", "Tetris", "33333333"));
    // A name ending in a slash makes a folder, any other a file that holds its own path. That
    // content stays with the file through a rename, which lets folderState show where each one
    // came from. No snes folder is made here: the run has to create it.
    makeEntries(dir, {"nes/", "nes/smb.zip", "nes/zelda.zip", "nes/zelda.png", "nes/tet.zip", "nes/same.zip",
                      "Lynx Old/", "Lynx Old/chip.zip", "Lynx Old/keep.zip"});
  }

  // The options are taken by value, so adding the two listing folders leaves the caller's list
  // alone. The program runs in the work folder, which is why "sets" and "pack.json" can be
  // relative and romdelta.log ends up there.
  RunResult run(std::vector<std::string> options) const {
    options.push_back("old");
    options.push_back("new");
    return runRomdelta(options, work.path);
  }
};

TEST(RenameRun, PackRunRenamesListingFoldersAndMovesGames) {
  Packs p;
  const RunResult run = p.run({"-r", "sets", "-j", "pack.json"});
  EXPECT_EQ(run.status, 0) << run.out;
  if (!noJsonValidator()) {
    EXPECT_EQ(jsonSchemaFaults({p.work.path + "/pack.json"}), "");
  }
  const nlohmann::json files = nlohmann::json::parse(readFile(p.work.path + "/pack.json")).at("renamed-files");
  // One folder and five files: tet.zip, the two zelda files, chip.zip and smb.zip. An assertion,
  // as the next check indexes the array.
  ASSERT_EQ(files.at("renamed").size(), 6u);
  EXPECT_EQ(files.at("renamed")[1],
            nlohmann::json({{"dir", "sets"}, {"old", "nes/tet.zip"}, {"new", "Lynx New/tetris.zip"}}));
  EXPECT_NE(run.out.find("6 entries renamed, 0 not renamed\n\nReport has been written to romdelta.log\n"),
            std::string::npos)
      << run.out;
  const std::string log = readText(p.work.path + "/romdelta.log");
  // The order matters: the listing folder first, then moves between listings, then renames inside
  // one. chip.zip is therefore named under Lynx New, where the first line has already put it.
  const std::string sections = kRenamedTitle +
                               "sets: Lynx Old -> Lynx New\n"
                               "sets: nes/tet.zip -> Lynx New/tetris.zip\n"
                               "sets: nes/zelda.png -> snes/zelda2.png\n"
                               "sets: nes/zelda.zip -> snes/zelda2.zip\n"
                               "sets: Lynx New/chip.zip -> Lynx New/chip2.zip\n"
                               "sets: nes/smb.zip -> nes/smb1.zip\n\n";
  // Without this a shorter log would make the unsigned subtraction below wrap round, and substr
  // would throw instead of the test failing with the log shown.
  ASSERT_GE(log.size(), sections.size());
  EXPECT_EQ(log.substr(log.size() - sections.size()), sections) << log;
  // Each line is a path, then the content that tells its first path: Lynx
  // New/tetris.zip=nes/tet.zip is the file that began as nes/tet.zip. Lynx Old must be gone, while
  // nes stays for the files it still holds.
  EXPECT_EQ(folderState(p.dir),
            "Lynx New/\n"
            "Lynx New/chip2.zip=Lynx Old/chip.zip\n"
            "Lynx New/keep.zip=Lynx Old/keep.zip\n"
            "Lynx New/tetris.zip=nes/tet.zip\n"
            "nes/\n"
            "nes/same.zip=nes/same.zip\n"
            "nes/smb1.zip=nes/smb.zip\n"
            "snes/\n"
            "snes/zelda2.png=nes/zelda.png\n"
            "snes/zelda2.zip=nes/zelda.zip\n");
}

TEST(RenameRun, AListingRenamedAsItsGamesMovedTakesItsFolderAlong) {
  Packs p;
  // No header here: the listings share g1 and g2 unchanged, and g3 under a new name, which is
  // enough to pair gen with Mega Drive.
  writeFile(p.work.path + "/old/gen.dat", game("g1", "G One", "a1a1a1a1") + game("g2", "G Two", "a2a2a2a2") +
                                             game("g3", "G Three", "a3a3a3a3"));
  writeFile(p.work.path + "/new/Mega Drive.dat", game("g1", "G One", "a1a1a1a1") + game("g2", "G Two", "a2a2a2a2") +
                                                     game("g3b", "G Three", "a3a3a3a3"));
  // g2 has no file and g3 only a picture. g1.zip keeps its name, so it moves with the folder and
  // gets no log line of its own.
  makeEntries(p.dir, {"gen/", "gen/g1.zip", "gen/g3.png"});
  const RunResult run = p.run({"-r", "sets"});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string log = readText(p.work.path + "/romdelta.log");
  const std::string sections = kRenamedTitle +
                               "sets: Lynx Old -> Lynx New\n"
                               "sets: gen -> Mega Drive\n"
                               "sets: nes/tet.zip -> Lynx New/tetris.zip\n"
                               "sets: nes/zelda.png -> snes/zelda2.png\n"
                               "sets: nes/zelda.zip -> snes/zelda2.zip\n"
                               "sets: Lynx New/chip.zip -> Lynx New/chip2.zip\n"
                               "sets: Mega Drive/g3.png -> Mega Drive/g3b.png\n"
                               "sets: nes/smb.zip -> nes/smb1.zip\n\n";
  ASSERT_GE(log.size(), sections.size());
  EXPECT_EQ(log.substr(log.size() - sections.size()), sections) << log;
  EXPECT_EQ(folderState(p.dir),
            "Lynx New/\n"
            "Lynx New/chip2.zip=Lynx Old/chip.zip\n"
            "Lynx New/keep.zip=Lynx Old/keep.zip\n"
            "Lynx New/tetris.zip=nes/tet.zip\n"
            "Mega Drive/\n"
            "Mega Drive/g1.zip=gen/g1.zip\n"
            "Mega Drive/g3b.png=gen/g3.png\n"
            "nes/\n"
            "nes/same.zip=nes/same.zip\n"
            "nes/smb1.zip=nes/smb.zip\n"
            "snes/\n"
            "snes/zelda2.png=nes/zelda.png\n"
            "snes/zelda2.zip=nes/zelda.zip\n");
}

TEST(RenameRun, PackRunEndedAfterEachRenameAndRunAgainEndsAsAnUninterruptedRun) {
  Packs whole;
  ASSERT_EQ(whole.run({"-r", "sets"}).status, 0);
  const std::string expected = folderState(whole.dir);
  int ended = 0;
  // Each round starts from fresh packs and ends the run after n renames. Rounds 1 to 6 are cut; in
  // round 7 the six renames are done before the limit, the status is 0 and the loop stops. The
  // bound of 32 only keeps a run that is always cut from looping on.
  for (int n = 1; n < 32; ++n) {
    SCOPED_TRACE(n);
    Packs p;
    std::vector<std::string> args = {"-r", "sets", "old", "new"};
    RunOptions how;
    how.refuse = "renames-before-end=" + std::to_string(n);
    const RunResult cut = runRomdelta(args, p.work.path, how);
    if (cut.status == 0) break;
    ASSERT_EQ(cut.status, 86) << cut.out << cut.err;
    ++ended;
    // The second run has no refusal set and must finish what the cut one left, whichever rename
    // that stopped after.
    EXPECT_EQ(p.run({"-r", "sets"}).status, 0);
    EXPECT_EQ(folderState(p.dir), expected);
  }
  // One cut for each of the six renames. This also fails if the refusal had no effect, since the
  // loop would then stop in its first round with nothing tested.
  EXPECT_EQ(ended, 6);
}

TEST(RenameRun, ARenameTheSystemRefusesIsReportedAndTheOthersGoOn) {
  Packs p;
  makeEntries(p.dir, {"snes"});  // a file where the listing's folder would be
  const RunResult run = p.run({"-r", "sets"});
  // Status 2 tells a run with renames that failed from a full success. The four that go through
  // are the Lynx folder, tet.zip, chip.zip and smb.zip; the two zelda files need snes as a folder.
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_NE(run.out.find("4 entries renamed, 2 not renamed\n\nReport has been written to romdelta.log\n"),
            std::string::npos)
      << run.out;
  const std::string log = readText(p.work.path + "/romdelta.log");
  const size_t notAt = log.find(kNotRenamedTitle);
  ASSERT_NE(notAt, std::string::npos) << log;
  // Runs to the end of the log, so the exact comparison below also proves that nothing follows
  // this section.
  const std::string notSection = log.substr(notAt + kNotRenamedTitle.size());
  // The reason is the system's own text, so on Windows only the part before it is compared, and
  // only for the first file.
  if (!kWindows) {
    EXPECT_EQ(notSection,
              "sets: nes/zelda.png -> snes/zelda2.png (failed: Not a directory)\n"
              "sets: nes/zelda.zip -> snes/zelda2.zip (failed: Not a directory)\n\n");
  } else {
    EXPECT_NE(notSection.find("sets: nes/zelda.png -> snes/zelda2.png (failed: "), std::string::npos) << log;
  }
  // The refused files keep their old names in nes, and the file snes that stood in the way is
  // neither replaced nor changed.
  EXPECT_EQ(folderState(p.dir),
            "Lynx New/\n"
            "Lynx New/chip2.zip=Lynx Old/chip.zip\n"
            "Lynx New/keep.zip=Lynx Old/keep.zip\n"
            "Lynx New/tetris.zip=nes/tet.zip\n"
            "nes/\n"
            "nes/same.zip=nes/same.zip\n"
            "nes/smb1.zip=nes/smb.zip\n"
            "nes/zelda.png=nes/zelda.png\n"
            "nes/zelda.zip=nes/zelda.zip\n"
            "snes=snes\n");
}

}  // namespace
