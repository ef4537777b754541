// The report for a collection (-c DIR) through the built program, on one
// small pair that holds each rule's case: a parent whose ROM is renamed
// and its clone (par, parc), a renamed game (ren -> ren2), a removed one
// (gone), a set that gains a ROM its clone's non-merged ZIP holds too
// (bios, a BIOS set, and biosc, which takes ROMs from it), and an added
// game. The expected reports are written from
// the rules: what the full report (the README's forms) keeps of each game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "json_report_checks.h"
#include "rename/folder_state.h"
#include "test_support.h"

namespace {

// A game block; a parent makes a clone (cloneof and romof), a BIOS
// (romofOnly) a machine that takes ROMs from it by romof alone.
std::string game(const char* name, const char* description, const char* parent,
                 const std::vector<std::string>& roms, bool romofOnly = false) {
  // The block's keyword follows from the name: exactly "bios" gives a resource block, any other
  // name a game block. The string_view makes == compare characters, where two plain char pointers
  // would compare addresses.
  std::string text = std::string(std::string_view(name) == "bios" ? "resource" : "game") + " (\n\tname " +
                     name + "\n\tdescription \"" + description + "\"\n";
  // With romofOnly the cloneof line is left out but the romof line below stays, so biosc takes
  // ROMs from bios without being its clone, while parc gets both lines and is a clone of par.
  if (parent && !romofOnly) text += std::string("\tcloneof ") + parent + "\n";
  if (parent) text += std::string("\tromof ") + parent + "\n";
  for (const std::string& rom : roms) text += "\trom ( " + rom + " )\n";
  return text + ")\n\n";
}

// Every size is 1, so names and CRCs alone tell the ROMs apart. The ROM lines add up to 1 + 2 + 1
// + 1 + 1 + 2 = 8, the merged lines of parc and biosc included; kLoaded expects that number.
const std::string kOld =
    game("par", "Parent", nullptr, {"name p1.bin size 1 crc 11111111"}) +
    game("parc", "Parent clone", "par", {"name p1.bin merge p1.bin size 1 crc 11111111", "name c1.bin size 1 crc 22222222"}) +
    game("ren", "Renamed", nullptr, {"name r1.bin size 1 crc 33333333"}) +
    game("gone", "Gone", nullptr, {"name g1.bin size 1 crc 44444444"}) +
    game("bios", "Bios", nullptr, {"name b1.bin size 1 crc 55555555"}) +
    game("biosc", "Bios user", "bios", {"name b1.bin merge b1.bin size 1 crc 55555555", "name u1.bin size 1 crc 66666666"},
         true);

// The CRCs carry the cases: 11111111 passes from p1.bin to p1a.bin (a rename in par, and through
// merge in parc), 33333333 stays while ren becomes ren2, 44444444 leaves with gone, and 77777777
// and 88888888 are new. The ROM lines add up to 1 + 2 + 1 + 2 + 3 + 1 = 10. Changing a CRC here
// moves its game to another section of the expected reports.
const std::string kNew =
    game("par", "Parent", nullptr, {"name p1a.bin size 1 crc 11111111"}) +
    game("parc", "Parent clone", "par", {"name p1a.bin merge p1a.bin size 1 crc 11111111", "name c1.bin size 1 crc 22222222"}) +
    game("ren2", "Renamed", nullptr, {"name r1.bin size 1 crc 33333333"}) +
    game("bios", "Bios", nullptr, {"name b1.bin size 1 crc 55555555", "name b2.bin size 1 crc 77777777"}) +
    game("biosc", "Bios user", "bios",
         {"name b1.bin merge b1.bin size 1 crc 55555555", "name b2.bin merge b2.bin size 1 crc 77777777",
          "name u1.bin size 1 crc 66666666"},
         true) +
    game("added", "Added", nullptr, {"name a1.bin size 1 crc 88888888"});

// Must be changed together with kOld and kNew, since the runs compare the whole output with it.
const std::string kLoaded =
    "Loading old.dat... 6 games (8 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";

// The summary's form of the added game, expected by the cases without a set type. No collection
// holds "added", so its presence shows that additions are kept whatever the folders contain.
const std::string kAdditions =
    "------------------------------- Game additions --------------------------------\n\n"
    "> Added [name: added]\n\n";
// The same game as the set types report it: another header, and no "> " before the line.
const std::string kSetAdditions =
    "--------------------- Game additions (new ROMs required) ----------------------\n\n"
    "Added [name: added]\n\n";
// Expected when bios itself is held, or when biosc is held in non-merged sets with the BIOS
// inside: b2.bin (77777777) is the ROM no old game has.
const std::string kNewRomsBios =
    "--------------- Games requiring new/fixed ROMs (visit SYS2064!) ---------------\n\n"
    "Bios [name: bios]\n\n";

// Each Fixture gets its own scratch folder with both listings in it, so a case that makes a new
// one cannot see the entries or the romdelta.log of the case before.
struct Fixture {
  ScopedTempDir work;
  Fixture() {
    writeFile(work.path + "/old.dat", kOld);
    writeFile(work.path + "/new.dat", kNew);
  }
  // Takes the options by value because it appends the listings, old before new. The program runs
  // in the work folder, so relative names such as "roms" resolve there and come back unchanged in
  // its messages.
  RunResult run(std::vector<std::string> options) const {
    options.push_back("old.dat");
    options.push_back("new.dat");
    return runRomdelta(options, work.path);
  }
};

// The sets counted are those of the old listing: with parc.7z and ren2.zip in the folder the count
// is 1, since ren2 is a name of the new listing only.
std::string countsLine(int present, int folders) {
  return "Collection: " + std::to_string(present) + " of 6 sets present (" + std::to_string(folders) +
         (folders == 1 ? " folder)\n" : " folders)\n");
}

// Compares the console output, the log and the JSON report of each case. The pairs of cases with
// the same folder and another mode show that the mode decides what a held ZIP covers: biosc alone
// brings in bios with -n, but not with -s or --separate-bios.
TEST(CollectionRun, EachModeKeepsWhatTheRulesKeep) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;  // below the work folder, as makeEntries makes them
    std::vector<std::string> options;
    // Old sets found, each counted once however many entries or folders name it: ren.zip beside
    // the folder ren gives 1.
    int present;
    std::string log;
  } cases[] = {
      {"a clone by its own name; entries that name no set passed over",
       {"roms/parc.7z", "roms/ren2.zip", "roms/readme.txt", "roms/par.rar", "roms/.zip", "roms/..zip", "roms/x/"},
       {"-c", "roms"},
       1,
       "-------------------- Games affected by set reorganisation ---------------------\n\n"
       "Parent clone [name: parc - parent: par]\n"
       "Changes: ROM renames (in parent)\n\n" +
           kAdditions},
      {"a renamed game by its old name, as a ZIP and a folder: one set",
       {"roms/ren.zip", "roms/ren/"},
       {"-v", "--collection", "roms"},
       1,
       "-------------------- Games affected by set reorganisation ---------------------\n\n"
       "< Renamed [name: ren]\n"
       "> Renamed [name: ren2]\n\n" +
           kAdditions},
      {"the summary keeps a clone through its parent's set",
       {"roms/par.zip"},
       {"-c", "roms"},
       1,
       "-------------------- Games affected by set reorganisation ---------------------\n\n"
       "Parent [name: par]\n"
       "Changes: ROM renames\n\n"
       "Parent clone [name: parc - parent: par]\n"
       "Changes: ROM renames (in parent)\n\n" +
           kAdditions},
      {"merged sets: the parent's ZIP, the clone inside it",
       {"roms/par.zip"},
       {"-m", "-c", "roms"},
       1,
       "----------------- Merged set changes (just rebuild the ZIPs) ------------------\n\n"
       "Parent [rebuild par.zip]\n\n" +
           kSetAdditions},
      {"split sets: a clone's ZIP does not hold its parent's",
       {"roms/parc.zip"},
       {"-s", "-c", "roms"},
       1,
       kSetAdditions},
      {"non-merged sets: a held machine's ZIP needs its BIOS's new ROM",
       {"roms/biosc/"},
       {"-n", "-c", "roms"},
       1,
       "--------------- Non-merged set changes (just rebuild the ZIPs) ----------------\n\n"
       "Bios user [rebuild biosc.zip]\n\n" +
           kNewRomsBios + kSetAdditions},
      {"split sets: the same machine's ZIP does not",
       {"roms/biosc/"},
       {"-s", "-c", "roms"},
       1,
       kSetAdditions},
      {"nor with the BIOS sets apart",
       {"roms/biosc/"},
       {"-n", "--separate-bios", "-c", "roms"},
       1,
       kSetAdditions},
      {"nor a BIOS set that is held: it is kept like any other",
       {"roms/bios.zip"},
       {"-n", "--separate-bios", "-c", "roms"},
       1,
       kNewRomsBios + kSetAdditions},
      {"two folders, a set in both counted once",
       {"a/bios.zip", "b/bios.7z", "b/par.zip"},
       {"-s", "-c", "a", "-c", "b"},
       2,
       "------------------ Split set changes (just rebuild the ZIPs) ------------------\n\n"
       "Parent [rebuild par.zip]\n\n" +
           kNewRomsBios + kSetAdditions},
      {"--collection-only leaves the additions out; the extension in any case",
       {"roms/gone.ZIP"},
       {"-c", "roms", "--collection-only"},
       1,
       "-------------------------------- Game removals --------------------------------\n\n"
       "< Gone [name: gone]\n\n"},
  };
  for (const Case& c : cases) {
    Fixture f;
    makeEntries(f.work.path, {"roms/", "a/", "b/"});
    makeEntries(f.work.path, c.entries);
    // A copy, because c.options is still needed below without the JSON option, to find the folder
    // count and the mode.
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"-j", "report.json"});
    const RunResult run = f.run(options);
    EXPECT_EQ(run.status, 0) << c.what;
    // The case with two folders is the one whose options end in "b"; a new case with several
    // folders has to end the same way or this count is wrong.
    const int folders = c.options[c.options.size() - 1] == "b" ? 2 : 1;
    // The whole output is compared, so a message about a passed-over entry such as readme.txt or
    // par.rar would fail the case.
    EXPECT_EQ(run.out, kBanner + kLoaded + countsLine(c.present, folders) +
                           "\nReport has been written to romdelta.log\n")
        << c.what;
    const std::string log = readText(f.work.path + "/romdelta.log");
    EXPECT_EQ(log, c.log) << c.what;
    // Keeps just the options that choose the report's form, for the comparison of log and JSON:
    // "-n --separate-bios -c roms" leaves "-n --separate-bios".
    std::vector<std::string> mode;
    for (const std::string& o : c.options)
      if (o == "-v" || o == "-m" || o == "-s" || o == "-n" || o == "--separate-bios") mode.push_back(o);
    EXPECT_EQ(logJsonDisagreement(log, kLoaded, readJsonReport(f.work.path + "/report.json"), mode), "")
        << c.what;
    // Without a validator the schema check is skipped, while the agreement of log and JSON has
    // already been tested above.
    if (!noJsonValidator()) {
      EXPECT_EQ(jsonSchemaFaults({f.work.path + "/report.json"}), "") << c.what;
    }
  }
}

// This concerns the set's name: PAR.zip stands for par on Windows and for no set elsewhere. The
// extension is matched in any case on both, as gone.ZIP shows in the test above.
TEST(CollectionRun, NamesDifferingInCaseFollowTheFileSystem) {
  Fixture f;
  makeEntries(f.work.path, {"roms/", "roms/PAR.zip"});
  const RunResult run = f.run({"-m", "-c", "roms"});
  EXPECT_EQ(run.status, 0);
#ifdef _WIN32
  EXPECT_EQ(run.out, kBanner + kLoaded + countsLine(1, 1) + "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(f.work.path + "/romdelta.log"),
            "----------------- Merged set changes (just rebuild the ZIPs) ------------------\n\n"
            "Parent [rebuild par.zip]\n\n" +
                kSetAdditions);
#else
  // Here the collection holds nothing, yet the additions remain because --collection-only is not
  // given.
  EXPECT_EQ(run.out, kBanner + kLoaded + countsLine(0, 1) + "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(f.work.path + "/romdelta.log"), kSetAdditions);
#endif
}

// The folder holds biosc alone. Its non-merged ZIP also contains the ROMs of bios, so -n adds
// b2.bin under bios; with split sets, and in the summary, the datafile has the added game alone.
TEST(CollectionRun, TheUpdateDatafileHoldsTheRomsOfTheKeptGames) {
  // Ends after the added game, without the closing tag, so that each case can append its own rest.
  // The text is compared exactly, and "added" comes before "bios" although new.dat lists them the
  // other way round.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<datafile>\n"
      "\t<header>\n"
      "\t\t<name>Update from old.dat to new.dat</name>\n"
      "\t\t<description>ROMs needed to go from old.dat to new.dat</description>\n"
      "\t\t<author>Romdelta</author>\n"
      "\t</header>\n"
      "\t<game name=\"added\">\n"
      "\t\t<description>Added</description>\n"
      "\t\t<rom name=\"a1.bin\" size=\"1\" crc=\"88888888\"/>\n"
      "\t</game>\n";
  // Lists b2.bin but not b1.bin, whose CRC 55555555 the old listing already has.
  const std::string bios =
      "\t<game name=\"bios\">\n"
      "\t\t<description>Bios</description>\n"
      "\t\t<rom name=\"b2.bin\" size=\"1\" crc=\"77777777\"/>\n"
      "\t</game>\n";
  struct Case {
    std::vector<std::string> options;
    std::string datafile;
  } cases[] = {
      {{"-n", "-c", "roms"}, head + bios + "</datafile>\n"},
      {{"-s", "-c", "roms"}, head + "</datafile>\n"},
      {{"-c", "roms"}, head + "</datafile>\n"},
  };
  for (const Case& c : cases) {
    Fixture f;
    makeEntries(f.work.path, {"roms/", "roms/biosc.zip"});
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"-u", "update.dat"});
    EXPECT_EQ(f.run(options).status, 0) << c.options[0];
    EXPECT_EQ(readFile(f.work.path + "/update.dat"), c.datafile) << c.options[0];
  }
}

// Both conditions are needed for an empty result: other.zip names no set, and --collection-only
// drops the added game, which would otherwise still be reported.
TEST(CollectionRun, NothingForTheCollectionSaysSo) {
  Fixture f;
  makeEntries(f.work.path, {"roms/", "roms/other.zip"});
  const RunResult run = f.run({"-n", "-c", "roms", "--collection-only"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBanner + kLoaded + countsLine(0, 1) + "\nNo differences found\n");
  EXPECT_EQ(readText(f.work.path + "/romdelta.log"), "");
}

// The exit status is the number of folders that failed: 1 with one missing beside a good one, 2
// when both fail. The expected output has no "Loading" lines, so the folders are read before the
// listings.
TEST(CollectionRun, FoldersThatCannotBeReadFailTheRunBeforeAnything) {
  // One Fixture can serve all the runs because none may write a log; one left by an earlier run
  // would fail the later checks.
  Fixture f;
  writeFile(f.work.path + "/file.txt", "x");
  makeEntries(f.work.path, {"roms/", "locked/"});
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string lines;
  } cases[] = {
      {{"-c", "roms", "-c", "missing"}, 1, "Error opening missing: no such folder\n"},
      {{"--collection", "file.txt"}, 1, "Error opening file.txt: not a folder\n"},
      {{"-c", "missing", "-c", "file.txt"}, 2,
       "Error opening missing: no such folder\nError opening file.txt: not a folder\n"},
  };
  for (const Case& c : cases) {
    const RunResult run = f.run(c.options);
    EXPECT_EQ(run.status, c.status) << c.lines;
    EXPECT_EQ(run.out, kBanner + c.lines);
    EXPECT_FALSE(fileExists(f.work.path + "/romdelta.log"));
  }
#ifndef _WIN32
  const std::string locked = f.work.path + "/locked";
  // Root can read a folder whatever its mode, so the run is skipped for it. The chmod stands first
  // and takes effect even then.
  if (std::system(("chmod 0 '" + locked + "'").c_str()) == 0 && geteuid() != 0) {
    const RunResult run = f.run({"-c", "locked"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kBanner + "Error reading locked: Permission denied\n");
    EXPECT_FALSE(fileExists(f.work.path + "/romdelta.log"));
  }
  // Done on every path, after a skipped run or a failed EXPECT too, so that the folder can be
  // opened again when the scratch folder is cleared away.
  std::system(("chmod 755 '" + locked + "'").c_str());
#endif
  // Wrong use of the options is looked for with find, as the message need not be the whole output.
  const RunResult misuse = f.run({"--collection-only"});
  EXPECT_EQ(misuse.status, 1);
  EXPECT_NE(misuse.out.find("Error: --collection-only needs -c <folder>\n"), std::string::npos);
  const RunResult empty = f.run({"-c", ""});
  EXPECT_EQ(empty.status, 1);
  EXPECT_NE(empty.out.find("Error: option -c needs a folder name\n"), std::string::npos);
}

// Each listing reads the subfolder of its own name: a.dat finds par in roms/a, b.dat has no
// roms/b, and roms/c belongs to no listing, so its bios.zip is not counted. That gives 1 of 12
// sets, 6 old sets for each of the two listings.
TEST(CollectionRun, TwoPacksReadEachListingsFolder) {
  ScopedTempDir work;
  makeEntries(work.path, {"old/", "new/", "roms/", "roms/a/", "roms/a/par.zip", "roms/c/", "roms/c/bios.zip"});
  for (const char* key : {"a", "b"}) {
    writeFile(work.path + "/old/" + key + ".dat", kOld);
    writeFile(work.path + "/new/" + key + ".dat", kNew);
  }
  const RunResult run = runRomdelta({"-m", "-c", "roms", "--collection-only", "old", "new"}, work.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBanner + "Comparing 2 listings of old with 2 listings of new...\n" +
                         "Collection: 1 of 12 sets present (1 folder)\n" +
                         "\nReport has been written to romdelta.log\n");
  // b.dat is paired and not unchanged, but has no section: nothing of it is held and its added
  // game is left out.
  EXPECT_EQ(readText(work.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "a.dat: old/a.dat -> new/a.dat\n"
            "b.dat: old/b.dat -> new/b.dat\n"
            "0 listings unchanged\n"
            "0 files passed over\n\n"
            "==== a.dat ====\n"
            "----------------- Merged set changes (just rebuild the ZIPs) ------------------\n\n"
            "Parent [rebuild par.zip]\n\n");
}

}  // namespace
