// -r DIR and --dry-run through the built program, on a collection folder
// made from a hand-made listing pair whose renames hold a rename of case
// only, a taken name (two old games paired with one new), names that
// would leave the folder or that Windows forbids, extensions that count
// and some that do not, a folder and a link: the folder after the run
// against the state written by hand (every name, each file's content
// where its name says), the log's sections and the console's counts by
// hand, the JSON report's "renamed-files"; a second run that changes
// nothing more; the dry run; the process ended after and just before
// each single rename and run again; folders and a record that cannot be
// used. Two packs are in rename_pack_run_test.cc; chains, circles and runs
// on other pairs in rename_record_run_test.cc.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "json_report_checks.h"
#include "app/rename_run_fixtures.h"
#include "rename/folder_state.h"
#include "test_support.h"

namespace {

using namespace rename_run;

bool geteuidIsRoot() {
#ifdef _WIN32
  return false;
#else
  return geteuid() == 0;
#endif
}

// A work folder with the listing pair and the collection folder "roms".
struct Collection {
  ScopedTempDir work;
  std::string dir = work.path + "/roms";
  bool links = canMakeLinks(work.path);

  Collection() {
    writeFile(work.path + "/old.dat",
              game("rocket", "Rocket", "11111111") + game("Foo", "Foo", "22222222") +
                  game("univesol", "Univ", "33333333") + game("univesol_1", "Univ 1", "33333333") +
                  game("../../x", "Hostile X", "44444444") + game("a/b", "Hostile AB", "55555555") +
                  game("cn", "Console", "66666666") + game("nv", "Nvram", "77777777") +
                  game("keep", "Keep", "88888888") + game("esc", "Escape", "99999999"));
    writeFile(work.path + "/new.dat",
              game("rocketw", "Rocket", "11111111") + game("foo", "Foo", "22222222") +
                  game("univesol", "Univ", "33333333") + game("escaped", "Hostile X", "44444444") +
                  game("ab", "Hostile AB", "55555555") + game("CON", "Console", "66666666") +
                  game("nv2", "Nvram", "77777777") + game("keep", "Keep", "88888888") +
                  game("../../esc", "Escape", "99999999"));
    makeEntries(work.path, {"roms/"});
    makeEntries(dir, {"rocket.zip", "rocket.png", "rocket.tar.gz", "rocketX.zip", "Foo.zip", "Foo.cfg",
                      "univesol.zip", "univesol_1.zip", "esc.zip", "cn.zip", "nv/", "nv/nv.nv", "keep.zip"});
    if (links) makeEntries(dir, {"nv.cfg@../elsewhere"});
  }

  RunResult run(std::vector<std::string> options, const std::string& refuse = "") const {
    options.push_back("old.dat");
    options.push_back("new.dat");
    RunOptions how;
    how.refuse = refuse;
    return runRomdelta(options, work.path, how);
  }

  int64_t renamedCount() const { return (links ? 7 : 6) - (kWindows ? 1 : 0); }
  int64_t notRenamedCount() const { return kWindows ? 5 : 4; }

  // "Renamed files" then "Not renamed", with the titles given.
  std::string sections(const std::string& renamedTitle, const std::string& notTitle) const {
    std::string out = renamedTitle + "roms: Foo.cfg -> foo.cfg\nroms: Foo.zip -> foo.zip\n";
    if (!kWindows) out += "roms: cn.zip -> CON.zip\n";
    out += "roms: nv -> nv2\n";
    if (links) out += "roms: nv.cfg -> nv2.cfg\n";
    out += "roms: rocket.png -> rocketw.png\nroms: rocket.zip -> rocketw.zip\n\n";
    out += notTitle +
           "roms: ../../x -> escaped (unsafe name: holds /)\n"
           "roms: a/b -> ab (unsafe name: holds /)\n";
    if (kWindows) out += "roms: cn -> CON (unsafe name: a Windows device name)\n";
    out +=
        "roms: esc -> ../../esc (unsafe name: holds /)\n"
        "roms: univesol_1.zip -> univesol.zip (taken)\n\n";
    return out;
  }

  std::string before() const {
    std::string out =
        "Foo.cfg=Foo.cfg\n"
        "Foo.zip=Foo.zip\n"
        "cn.zip=cn.zip\n"
        "esc.zip=esc.zip\n"
        "keep.zip=keep.zip\n";
    if (links) out += "nv.cfg@../elsewhere\n";
    out +=
        "nv/\n"
        "nv/nv.nv=nv/nv.nv\n"
        "rocket.png=rocket.png\n"
        "rocket.tar.gz=rocket.tar.gz\n"
        "rocket.zip=rocket.zip\n"
        "rocketX.zip=rocketX.zip\n"
        "univesol.zip=univesol.zip\n"
        "univesol_1.zip=univesol_1.zip\n";
    return out;
  }

  std::string after() const {
    std::string out = kWindows ? "cn.zip=cn.zip\n" : "CON.zip=cn.zip\n";
    out +=
        "esc.zip=esc.zip\n"
        "foo.cfg=Foo.cfg\n"
        "foo.zip=Foo.zip\n"
        "keep.zip=keep.zip\n";
    if (links) out += "nv2.cfg@../elsewhere\n";
    out +=
        "nv2/\n"
        "nv2/nv.nv=nv/nv.nv\n"
        "rocket.tar.gz=rocket.tar.gz\n"
        "rocketX.zip=rocketX.zip\n"
        "rocketw.png=rocket.png\n"
        "rocketw.zip=rocket.zip\n"
        "univesol.zip=univesol.zip\n"
        "univesol_1.zip=univesol_1.zip\n";
    return out;
  }
};

std::string countsLine(int64_t renamed, int64_t notRenamed, bool dryRun) {
  return dryRun ? std::to_string(renamed) + " entries would be renamed, " + std::to_string(notRenamed) +
                      " would not be\n"
                : std::to_string(renamed) + " entries renamed, " + std::to_string(notRenamed) +
                      " not renamed\n";
}

TEST(RenameRun, RenamesTheCollectionAfterTheReport) {
  Collection c;
  const RunResult plain = c.run({});
  ASSERT_EQ(plain.status, 0);
  const std::string report = readText(c.work.path + "/romdelta.log");
  ASSERT_EQ(folderState(c.dir), c.before());

  const RunResult run = c.run({"-r", "roms", "-j", "report.json"});
  EXPECT_EQ(run.status, 0);
  const std::string loading = "Loading old.dat... 10 games (10 ROMs)\nLoading new.dat... 9 games (9 ROMs)\n";
  EXPECT_EQ(run.out, kBanner + loading + countsLine(c.renamedCount(), c.notRenamedCount(), false) +
                         "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(c.work.path + "/romdelta.log"), report + c.sections(kRenamedTitle, kNotRenamedTitle));
  EXPECT_EQ(folderState(c.dir), c.after());
  EXPECT_FALSE(fileExists(c.work.path + "/escaped"));
  EXPECT_TRUE(fileExists(c.dir + "/romdelta-renames.txt"));
  EXPECT_FALSE(fileExists(c.work.path + "/romdelta-renames.txt"));

  if (!noJsonValidator()) {
    EXPECT_EQ(jsonSchemaFaults({c.work.path + "/report.json"}), "");
  }
  const nlohmann::json doc = nlohmann::json::parse(readFile(c.work.path + "/report.json"));
  const nlohmann::json& files = doc.at("renamed-files");
  EXPECT_EQ(files.at("dry-run"), false);
  ASSERT_EQ(files.at("renamed").size(), static_cast<size_t>(c.renamedCount()));
  EXPECT_EQ(files.at("renamed")[0], nlohmann::json({{"dir", "roms"}, {"old", "Foo.cfg"}, {"new", "foo.cfg"}}));
  const nlohmann::json& notRenamed = files.at("not-renamed");
  ASSERT_EQ(notRenamed.size(), static_cast<size_t>(c.notRenamedCount()));
  EXPECT_EQ(notRenamed[0], nlohmann::json({{"dir", "roms"},
                                           {"old", "../../x"},
                                           {"new", "escaped"},
                                           {"reason", "unsafe-name"},
                                           {"message", "unsafe name: holds /"}}));
  EXPECT_EQ(notRenamed.back(), nlohmann::json({{"dir", "roms"},
                                               {"old", "univesol_1.zip"},
                                               {"new", "univesol.zip"},
                                               {"reason", "taken"},
                                               {"message", nullptr}}));

  // The same command again: nothing more to do.
  const RunResult again = c.run({"-r", "roms"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, kBanner + loading + countsLine(0, c.notRenamedCount(), false) +
                           "\nReport has been written to romdelta.log\n");
  std::string notSection = c.sections("", kNotRenamedTitle);
  notSection = notSection.substr(notSection.find(kNotRenamedTitle));
  EXPECT_EQ(readText(c.work.path + "/romdelta.log"), report + notSection);
  EXPECT_EQ(folderState(c.dir), c.after());
}

TEST(RenameRun, DryRunChangesNothing) {
  Collection c;
  const RunResult plain = c.run({});
  const std::string report = readText(c.work.path + "/romdelta.log");
  const RunResult run = c.run({"--dry-run", "--rename-in", "roms"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(countsLine(c.renamedCount(), c.notRenamedCount(), true) +
                         "\nReport has been written to romdelta.log\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(readText(c.work.path + "/romdelta.log"),
            report + c.sections("------------------------------ Would be renamed -------------------------------\n\n",
                                "---------------------------- Would not be renamed -----------------------------\n\n"));
  EXPECT_EQ(folderState(c.dir), c.before());
  EXPECT_FALSE(fileExists(c.dir + "/romdelta-renames.txt"));
}

// Every entry of the folder is one of the collection's, under its old
// name, its new name or a temporary name the record names, and none is
// lost or there twice.
void expectNothingLost(const Collection& c) {
  const std::string record = readFile(c.dir + "/romdelta-renames.txt");
  std::multiset<std::string> contents;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(c.dir), error)) {
    const std::u8string name8 = e.path().filename().u8string();
    const std::string name(name8.begin(), name8.end());
    if (name == "romdelta-renames.txt") continue;
    const bool temporary = name.rfind(".romdelta-renaming-", 0) == 0;
    if (temporary) {
      EXPECT_NE(record.find("\t" + name + "\t"), std::string::npos) << name;
    }
    if (e.is_symlink(error)) {
      contents.insert("link");
    } else if (e.is_directory(error)) {
      contents.insert(readFile(e.path().string() + "/nv.nv"));
    } else {
      contents.insert(readFile(e.path().string()));
    }
  }
  std::multiset<std::string> expected = {"rocket.zip", "rocket.png", "rocket.tar.gz", "rocketX.zip",
                                         "Foo.zip", "Foo.cfg", "univesol.zip", "univesol_1.zip",
                                         "esc.zip", "cn.zip", "nv/nv.nv", "keep.zip"};
  if (c.links) expected.insert("link");
  EXPECT_EQ(contents, expected);
}

TEST(RenameRun, EndedAfterEachRenameAndRunAgainEndsAsAnUninterruptedRun) {
  for (const char* hook : {"renames-before-end=", "end-before-rename="}) {
    int ended = 0;
    for (int n = 1; n < 64; ++n) {
      SCOPED_TRACE(hook + std::to_string(n));
      Collection c;
      const RunResult cut = c.run({"-r", "roms"}, hook + std::to_string(n));
      if (cut.status == 0) break;  // fewer renames than n: the whole run went through
      ASSERT_EQ(cut.status, 86) << cut.out << cut.err;
      ++ended;
      expectNothingLost(c);
      const RunResult again = c.run({"-r", "roms"});
      EXPECT_EQ(again.status, 0) << again.out;
      EXPECT_EQ(folderState(c.dir), c.after());
    }
    // Each rename of case only is two renames, through a temporary name.
    const Collection probe;
    EXPECT_EQ(ended, probe.renamedCount() + 2);
  }
}

TEST(RenameRun, FoldersThatCannotBeUsedFailTheRunBeforeAnything) {
  Collection c;
  writeFile(c.work.path + "/file.txt", "x");
  struct Case {
    std::vector<std::string> options;
    std::string line;
  } cases[] = {
      {{"-r", "roms", "-r", "missing"}, "Error opening missing: no such folder\n"},
      {{"-r", "file.txt", "-r", "roms"}, "Error opening file.txt: not a folder\n"},
      {{"-r", "roms", "--dry-run", "-r", "gone"}, "Error opening gone: no such folder\n"},
  };
  for (const Case& k : cases) {
    const RunResult run = c.run(k.options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, kBanner + k.line);
    EXPECT_EQ(folderState(c.dir), c.before());
    EXPECT_FALSE(fileExists(c.work.path + "/romdelta.log"));
    EXPECT_FALSE(fileExists(c.dir + "/romdelta-renames.txt"));
  }
  const RunResult twice = c.run({"-r", "missing", "-r", "file.txt"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.out, kBanner + "Error opening missing: no such folder\nError opening file.txt: not a folder\n");
}

// A record that is a folder or a link cannot be used, and one in a folder
// that cannot be written cannot be made: the run says so and renames
// nothing in that folder, with the status of a failed run.
TEST(RenameRun, ARecordThatCannotBeWrittenStopsTheRenames) {
  struct Case {
    std::string entry;  // made in roms first; empty: roms made read-only
    std::string line;
  } cases[] = {
      {"romdelta-renames.txt/", "Error reading roms/romdelta-renames.txt: a folder\n"},
      {"romdelta-renames.txt@../elsewhere", "Error reading roms/romdelta-renames.txt: a link, never followed\n"},
      {"", "Error writing roms/romdelta-renames.txt: Permission denied\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Collection c;
    if (k.entry.empty()) {
      if (kWindows || geteuidIsRoot()) continue;  // no folder is read-only to the superuser
      std::filesystem::permissions(c.dir, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    } else if (k.entry.find('@') != std::string::npos && !c.links) {
      continue;
    } else {
      makeEntries(c.dir, {k.entry});
    }
    const RunResult run = c.run({"-r", "roms"});
    std::filesystem::permissions(c.dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(k.line + "0 entries renamed, 0 not renamed\n"), std::string::npos) << run.out;
    EXPECT_EQ(readText(c.work.path + "/romdelta.log").find("Renamed files"), std::string::npos);
    EXPECT_EQ(folderState(c.dir), c.before());  // the record left out
  }
}

}  // namespace
