// The renames in a collection folder, planned and carried out on temporary
// folders: which entries belong to a renamed game, the order that spares
// every overwrite, taken names, case-only renames, unsafe names, links, a
// pack's listing folders, the dry run, a second run and the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rename/rename.h"
#include "system/folder_entries.h"
#include "rename/folder_state.h"
#include "test_support.h"

namespace {

// Each folder test builds a temporary collection, runs carryOutRenames on it and compares two
// texts with ones written by hand: the report, flattened by reportLines, and the folder, read back
// by folderState. The real run and the dry run share one fixture and one expected report, so a
// plan that differs from what is carried out fails. Repeated runs on the same folder check that
// finished work is left alone. The rules for names and entries are tested at the end without any
// folder.
std::string reportLines(const RenameReport& r) {
  std::string out;
  for (const RenamedEntry& e : r.entries) {
    // The first folder is a temporary path that changes from run to run, so it prints as DIR to
    // keep the expected text fixed. Folders are compared by path, not by index.
    out += r.dirs[e.dir] == r.dirs[0] ? "DIR" : r.dirs[e.dir];
    out += ": ";
    out += spanText(r.text, e.from);
    out += " -> ";
    out += spanText(r.text, e.to);
    // A plain rename adds no suffix and a taken name needs no further reason, while the unsafe and
    // failed outcomes carry theirs as a span of the report's text.
    switch (e.outcome) {
      case RenameOutcome::kRenamed: break;
      case RenameOutcome::kTaken: out += " (taken)"; break;
      case RenameOutcome::kUnsafe: out += " (" + std::string(spanText(r.text, e.reason)) + ")"; break;
      case RenameOutcome::kFailed: out += " (failed: " + std::string(spanText(r.text, e.reason)) + ")"; break;
    }
    out += "\n";
  }
  return out;
}

// Requests are added in the order of the pairs, and the expected reports rely on that order.
RenameRequests gameRenames(const std::vector<std::pair<std::string, std::string>>& pairs) {
  RenameRequests q;
  for (const auto& [from, to] : pairs) addGameRename(q, "", from, "", to);
  return q;
}

// The collection of a run on one pair, and its renames in the report's order.
struct SingleCollection {
  // Members are initialised in the order they are declared, so root must stay ahead of dir and
  // links, which read its path, and dir ahead of record.
  ScopedTempDir root;
  std::string dir = root.path + "/roms";
  std::string record = dir + "/romdelta-renames.txt";
  // The probe uses root because the roms folder is made only later, in the constructor body;
  // probing there would fail and wrongly switch the link cases off.
  bool links = canMakeLinks(root.path);
  bool windows = windowsNameRules();
  // The pairs are chosen to collide: a to b to c is a chain, x and y swap, p and r both want q,
  // and univesol_1 wants a name that already exists. A chain or swap done naively in this order
  // would overwrite a file.
  RenameRequests q = gameRenames({{"rocket", "rocketw"},
                                  {"Foo", "foo"},
                                  {"univesol_1", "univesol"},
                                  {"a", "b"},
                                  {"b", "c"},
                                  {"x", "y"},
                                  {"y", "x"},
                                  {"p", "q"},
                                  {"r", "q"},
                                  {"../../x", "x"},
                                  {"a/b", "ab"},
                                  {"ok", "a/b"},
                                  {"CON", "con2"},
                                  {"lnk", "lnk2"},
                                  {"dot.name", "dotted"}});

  SingleCollection() {
    // The roms folder must come before its contents, since makeEntries ignores errors and would
    // silently make nothing. The two files beside it have to survive unchanged.
    makeEntries(root.path, {"roms/", "outside.txt", "x.zip"});
    // Some entries are there to stay put: rocket.tar.gz has two extensions and rocketX.zip belongs
    // to another name. The file ab occupies the target of the refused request for a/b.
    makeEntries(dir, {"rocket.zip", "rocket.png", "rocket/", "rocket/rocket.hi", "rocket.tar.gz",
                      "rocketX.zip", "Foo.zip", "Foo.cfg", "univesol.zip",
                      "univesol_1.zip", "a.zip", "b.zip", "x.zip", "y.zip", "p.zip", "r.zip",
                      "ok.zip", "dot.name.zip", "ab"});
    // Windows makes neither a name ending in a dot nor one of its devices.
    if (!windows) makeEntries(dir, {"CON.zip", "rocket."});
    // The target is relative to the link's own folder, so it reaches outside.txt in root. Only the
    // link may be renamed, never the file it points to.
    if (links) makeEntries(dir, {"lnk.cfg@../outside.txt"});
  }

  // Lines follow the order of the requests, and the entries of one game follow by name: rocket,
  // rocket.png, rocket.zip. A request refused as unsafe prints the bare game names instead of
  // entries, so "ok" appears without its extension although ok.zip exists.
  std::string expectedReport() const {
    std::string out =
        "DIR: rocket -> rocketw\n"
        "DIR: rocket.png -> rocketw.png\n"
        "DIR: rocket.zip -> rocketw.zip\n"
        "DIR: Foo.cfg -> foo.cfg\n"
        "DIR: Foo.zip -> foo.zip\n"
        "DIR: univesol_1.zip -> univesol.zip (taken)\n"
        "DIR: a.zip -> b.zip\n"
        "DIR: b.zip -> c.zip\n"
        "DIR: x.zip -> y.zip\n"
        "DIR: y.zip -> x.zip\n"
        "DIR: p.zip -> q.zip\n"
        "DIR: r.zip -> q.zip (taken)\n"
        "DIR: ../../x -> x (unsafe name: holds /)\n"
        "DIR: a/b -> ab (unsafe name: holds /)\n"
        "DIR: ok -> a/b (unsafe name: holds /)\n";
    // The same request gives a refusal of the game name on Windows and an ordinary entry with its
    // extension elsewhere.
    out += windows ? "DIR: CON -> con2 (unsafe name: a Windows device name)\n" : "DIR: CON.zip -> con2.zip\n";
    if (links) out += "DIR: lnk.cfg -> lnk2.cfg\n";
    out += "DIR: dot.name.zip -> dotted.zip\n";
    return out;
  }

  // The lines must stand in byte order, which is why the conditional ones sit in the middle.
  // Capitals sort before small letters, so rocketX.zip precedes rocketw.png, and a dot sorts
  // before a slash, so rocketw.zip precedes "rocketw/".
  std::string expectedState() const {
    std::string out =
        "ab=ab\n"
        "b.zip=a.zip\n"
        "c.zip=b.zip\n";
    if (!windows) out += "con2.zip=CON.zip\n";
    out +=
        "dotted.zip=dot.name.zip\n"
        "foo.cfg=Foo.cfg\n"
        "foo.zip=Foo.zip\n";
    if (links) out += "lnk2.cfg@../outside.txt\n";
    out +=
        "ok.zip=ok.zip\n"
        "q.zip=p.zip\n"
        "r.zip=r.zip\n";
    if (!windows) out += "rocket.=rocket.\n";
    out +=
        "rocket.tar.gz=rocket.tar.gz\n"
        "rocketX.zip=rocketX.zip\n"
        "rocketw.png=rocket.png\n"
        "rocketw.zip=rocket.zip\n"
        "rocketw/\n"
        "rocketw/rocket.hi=rocket/rocket.hi\n"
        "univesol.zip=univesol.zip\n"
        "univesol_1.zip=univesol_1.zip\n"
        "x.zip=y.zip\n"
        "y.zip=x.zip\n";
    return out;
  }
};

TEST(RenameEngine, RenamesTheEntriesOfRenamedGamesWithoutOverwritingAny) {
  SingleCollection c;
  RenameReport report;
  // Taken and unsafe names are reported but do not make the run fail, so the status is still 0.
  EXPECT_EQ(carryOutRenames(c.q, {c.dir}, false, report), 0);
  EXPECT_EQ(reportLines(report), c.expectedReport());
  EXPECT_EQ(folderState(c.dir), c.expectedState());
  EXPECT_EQ(readFile(c.root.path + "/outside.txt"), "outside.txt");
  EXPECT_EQ(readFile(c.root.path + "/x.zip"), "x.zip");
  EXPECT_TRUE(fileExists(c.record));
  const int64_t entries = static_cast<int64_t>(report.entries.size());
  // The five are two taken names, univesol_1.zip and r.zip, and three requests holding a slash;
  // CON is the sixth on Windows. With links and without Windows the report has 18 lines, which
  // leaves 13 renamed.
  EXPECT_EQ(report.notRenamed, 5 + (c.windows ? 1 : 0));
  EXPECT_EQ(report.renamed, entries - report.notRenamed);

  // A second run finds the work done and changes nothing more: b.zip, once
  // a.zip, and the swapped x.zip and y.zip got their names from these
  // renames and are left alone.
  RenameReport again;
  EXPECT_EQ(carryOutRenames(c.q, {c.dir}, false, again), 0);
  EXPECT_EQ(folderState(c.dir), c.expectedState());
  // Only refusals come back: the two losers of taken names still lie in the folder, and unsafe
  // requests are judged by their names alone.
  std::string second =
      "DIR: univesol_1.zip -> univesol.zip (taken)\n"
      "DIR: r.zip -> q.zip (taken)\n"
      "DIR: ../../x -> x (unsafe name: holds /)\n"
      "DIR: a/b -> ab (unsafe name: holds /)\n"
      "DIR: ok -> a/b (unsafe name: holds /)\n";
  if (c.windows) second += "DIR: CON -> con2 (unsafe name: a Windows device name)\n";
  EXPECT_EQ(reportLines(again), second);
  EXPECT_EQ(again.renamed, 0);
}

TEST(RenameEngine, DryRunPlansTheSameAndChangesNothing) {
  SingleCollection c;
  const std::string before = folderState(c.dir);
  RenameReport report;
  EXPECT_EQ(carryOutRenames(c.q, {c.dir}, true, report), 0);
  EXPECT_TRUE(report.dryRun);
  // Nothing has moved here, yet a.zip to b.zip must not be reported as taken although b.zip is
  // still on disk. The plan has to count names that earlier steps would free.
  EXPECT_EQ(reportLines(report), c.expectedReport());
  EXPECT_EQ(folderState(c.dir), before);
  // folderState leaves the record out, so its absence needs a check of its own.
  EXPECT_FALSE(fileExists(c.record));
}

TEST(RenameEngine, PackRunRenamesListingFoldersAndMovesGamesBetweenThem) {
  ScopedTempDir root;
  const std::string dir = root.path + "/sets";
  makeEntries(root.path, {"sets/"});
  // The folder pce2 already exists with a file of its own, which blocks the rename of pce, while
  // snes does not exist and has to be made.
  makeEntries(dir, {"nes/", "nes/smb.zip", "nes/zelda.zip", "lynx/", "lynx/chip.zip", "lynx/gone.zip",
                    "lynx/keep.zip", "gb/", "gb/tet.zip", "gb/other.zip", "gba/", "gba/x.zip", "pce/",
                    "pce/bomber.zip", "pce2/", "pce2/mine.txt"});
  RenameRequests q;
  q.inListingFolders = true;
  // Folder renames take effect before the games move, so the request for lynx/chip is reported as
  // lynxnew/chip.zip.
  addFolderRename(q, "gba", "GBA");
  addFolderRename(q, "lynx", "lynxnew");
  addFolderRename(q, "pce", "pce2");
  addGameRename(q, "nes", "smb", "nes", "smb1");
  addGameRename(q, "nes", "zelda", "snes", "zelda2");
  addGameRename(q, "lynx", "chip", "lynxnew", "chip2");
  addGameRename(q, "gb", "tet", "lynxnew", "tetris");
  addGameRename(q, "lynx", "gone", "gb", "gone");
  // As pce cannot become pce2, this game is renamed where it lies: bomber2.zip ends up in pce, and
  // pce2 keeps only its own file.
  addGameRename(q, "pce", "bomber", "pce2", "bomber2");
  // A request whose folder is not in the collection leaves no line in the report.
  addGameRename(q, "absent", "game", "absent", "game2");
  RenameReport report;
  EXPECT_EQ(carryOutRenames(q, {dir}, false, report), 0);
  EXPECT_EQ(reportLines(report),
            "DIR: gba -> GBA\n"
            "DIR: lynx -> lynxnew\n"
            "DIR: pce -> pce2 (taken)\n"
            "DIR: nes/smb.zip -> nes/smb1.zip\n"
            "DIR: nes/zelda.zip -> snes/zelda2.zip\n"
            "DIR: lynxnew/chip.zip -> lynxnew/chip2.zip\n"
            "DIR: gb/tet.zip -> lynxnew/tetris.zip\n"
            "DIR: lynxnew/gone.zip -> gb/gone.zip\n"
            "DIR: pce/bomber.zip -> pce/bomber2.zip\n");
  const std::string expected =
      "GBA/\n"
      "GBA/x.zip=gba/x.zip\n"
      "gb/\n"
      "gb/gone.zip=lynx/gone.zip\n"
      "gb/other.zip=gb/other.zip\n"
      "lynxnew/\n"
      "lynxnew/chip2.zip=lynx/chip.zip\n"
      "lynxnew/keep.zip=lynx/keep.zip\n"
      "lynxnew/tetris.zip=gb/tet.zip\n"
      "nes/\n"
      "nes/smb1.zip=nes/smb.zip\n"
      "pce/\n"
      "pce/bomber2.zip=pce/bomber.zip\n"
      "pce2/\n"
      "pce2/mine.txt=pce2/mine.txt\n"
      "snes/\n"
      "snes/zelda2.zip=nes/zelda.zip\n";
  EXPECT_EQ(folderState(dir), expected);

  RenameReport again;
  EXPECT_EQ(carryOutRenames(q, {dir}, false, again), 0);
  // The blocked folder is still there and is reported again, but bomber2.zip is not.
  EXPECT_EQ(reportLines(again), "DIR: pce -> pce2 (taken)\n");
  EXPECT_TRUE(fileExists(dir + "/romdelta-renames.txt"));
  // One record at the top covers the whole collection, even for games moved between listing
  // folders.
  EXPECT_FALSE(fileExists(dir + "/lynxnew/romdelta-renames.txt"));
  EXPECT_EQ(folderState(dir), expected);
}

TEST(RenameEngine, FoldersThatCannotBeUsedStopEveryRename) {
  ScopedTempDir root;
  makeEntries(root.path, {"roms/", "roms/a.zip", "file.txt"});
  RenameRequests q = gameRenames({{"a", "b"}});
  struct Case {
    std::string dir;
    std::string line;
  } cases[] = {
      {root.path + "/missing", "Error opening " + root.path + "/missing: no such folder\n"},
      {root.path + "/file.txt", "Error opening " + root.path + "/file.txt: not a folder\n"},
  };
  for (const Case& c : cases) {
    RenameReport report;
    testing::internal::CaptureStdout();
    // The usable folder comes first and holds a matching a.zip, so its unchanged state shows that
    // every folder is checked before the first rename.
    EXPECT_EQ(carryOutRenames(q, {root.path + "/roms", c.dir}, false, report), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    // The content reads "roms/a.zip" because makeEntries was given the path from root and writes
    // the whole entry as content.
    EXPECT_EQ(folderState(root.path + "/roms"), "a.zip=roms/a.zip\n");
    EXPECT_FALSE(fileExists(root.path + "/roms/romdelta-renames.txt"));
  }
}

TEST(RenameEngine, NameRules) {
  // The Windows rules are chosen by a flag, not by the platform, so both sets run everywhere.
  // Device names match whatever their case and extension, as con.zip shows, but only whole:
  // console and com0 pass.
  struct Case {
    const char* name;
    bool windows;
    const char* reason;  // null: safe
  } cases[] = {
      {"", false, "unsafe name: empty"},
      {".", false, "unsafe name: . or .."},
      {"..", false, "unsafe name: . or .."},
      {"../../x", false, "unsafe name: holds /"},
      {"a\\b", false, "unsafe name: holds \\"},
      {"CON", false, nullptr},
      {"a:b", false, nullptr},
      {"...", false, nullptr},
      {"CON", true, "unsafe name: a Windows device name"},
      {"con.zip", true, "unsafe name: a Windows device name"},
      {"Lpt9", true, "unsafe name: a Windows device name"},
      {"com0", true, nullptr},
      {"console", true, nullptr},
      {"a:b", true, "unsafe name: a character Windows forbids"},
      {"what?", true, "unsafe name: a character Windows forbids"},
      {"tab\there", true, "unsafe name: a character Windows forbids"},
      {"trailing.", true, "unsafe name: ends in a dot or blank on Windows"},
      {"Street Fighter II (World)", true, nullptr},
  };
  for (const Case& c : cases) {
    const char* reason = unsafeNameReason(c.name, c.windows);
    // EXPECT_STREQ accepts null pointers and treats null as equal only to null, so safe names need
    // no separate branch.
    EXPECT_STREQ(reason, c.reason) << c.name << (c.windows ? " (Windows)" : "");
  }
  // The length is given because a plain C string would end at the NUL and test only "a".
  EXPECT_STREQ(unsafeNameReason(std::string_view("a\0b", 3), false), "unsafe name: holds a NUL");

  // What follows the game's name must be nothing or a single dot with an extension. A lone dot, a
  // second dot or a hyphen in the extension means the entry is not the game's.
  struct Entry {
    const char* entry;
    const char* game;
    const char* extension;  // null: not the game's
  } entries[] = {
      {"rocket", "rocket", ""},       {"rocket.zip", "rocket", ".zip"}, {"rocket.7z", "rocket", ".7z"},
      {"rocket.", "rocket", nullptr}, {"rocket.tar.gz", "rocket", nullptr},
      {"rocketx", "rocket", nullptr}, {"rocket.z-p", "rocket", nullptr}, {"rock", "rocket", nullptr},
  };
  for (const Entry& e : entries) {
    std::string_view extension;
    const bool is = entryOfGame(e.entry, e.game, extension);
    EXPECT_EQ(is, e.extension != nullptr) << e.entry;
    if (is) {
      EXPECT_EQ(extension, e.extension) << e.entry;
    }
  }
  // Leading folders go first, then a .dat or .xml ending, with .DAT treated alike. The last row
  // keeps ".dat" since removing it would leave an empty folder name.
  EXPECT_EQ(listingFolderName("Nintendo - NES.dat"), "Nintendo - NES");
  EXPECT_EQ(listingFolderName("light/Game Gear.DAT"), "Game Gear");
  EXPECT_EQ(listingFolderName("nes"), "nes");
  EXPECT_EQ(listingFolderName("mame.xml"), "mame");
  EXPECT_EQ(listingFolderName("x/.dat"), ".dat");
}

}  // namespace
