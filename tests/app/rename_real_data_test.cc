// -r on the real MAME pair (0.228 and 0.251, beside the checkout; skipped
// when absent): a folder holding NAME.zip for every old machine and
// NAME.cfg for every tenth (under wine, for lack of speed, those of the
// machines a plain run's renames name and one in twenty of the others),
// each file holding its own name, and in every set type exactly the
// report's renames carried out. The merged and split runs are dry runs,
// the non-merged run renames; each must rename (or say it would) exactly
// the renames of its JSON report that the rules allow, and call every
// other one taken: renames that each free the next one's target in a
// circle all go through (0.251 swaps dotron and dotrona, tkinga and
// tkingb); otherwise a rename old -> new is taken when new is a name of
// such a circle, when an earlier rename (in the report's order) to the
// same new name goes through, or when an old machine has the new name and
// its entry stays (it is not renamed, or its own rename is taken); the
// pair holds such chains (andretti4 -> andretti while andretti is renamed
// too; j6arcadek -> j6arcadej -> ... -> j6arcadef). The same command again
// renames nothing (not under wine); natively, a run ended halfway through its renames, and
// one ended just before its last, run again leave the folder of the run
// that went through. The sanitizer build and the Windows build under wine,
// many times slower, run the non-merged mode only, without the ended runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

// The machines' names in the listing's order.
std::vector<std::string> machineNames(const std::string& xml) {
  std::vector<std::string> names;
  const std::string open = "<machine name=\"";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    at += open.size();
    names.push_back(xml.substr(at, xml.find('"', at) - at));
  }
  return names;
}

// Every file of the folder: its name and content.
std::map<std::string, std::string> folderContents(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out[e.path().filename().string()] = readFile(e.path().string());
  return out;
}

std::set<std::string> zipNames(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Whether each rename of the games with an entry (`with`) goes through, by
// the rules above.
struct RenameRules {
  std::vector<std::pair<std::string, std::string>> renames;
  std::map<std::string, size_t> byOld;
  const std::set<std::string>* with;
  std::vector<int> state;  // 0 unknown, 1 being decided, 2 through, 3 taken
  std::set<std::string> circleNames;

  void start() {
    state.assign(renames.size(), 0);
    for (size_t i = 0; i < renames.size(); ++i) {
      if (!with->count(renames[i].first) || state[i] != 0) continue;
      std::vector<size_t> walk = {i};
      for (;;) {
        const std::string& n = renames[walk.back()].second;
        const auto next = byOld.find(n);
        if (!with->count(n) || next == byOld.end() || next->second == walk.back()) break;
        if (next->second == i) {  // back at the start: a circle
          for (const size_t k : walk) {
            state[k] = 2;
            circleNames.insert(renames[k].second);
          }
          break;
        }
        if (std::find(walk.begin(), walk.end(), next->second) != walk.end() || walk.size() > renames.size()) break;
        walk.push_back(next->second);
      }
    }
  }

  bool through(size_t i) {
    if (state[i] == 1) return false;
    if (state[i] != 0) return state[i] == 2;
    state[i] = 1;
    const std::string& n = renames[i].second;
    bool free = !circleNames.count(n);
    for (size_t j = 0; j < i && free; ++j)
      if (renames[j].second == n && with->count(renames[j].first) && through(j)) free = false;
    if (free && with->count(n)) {
      const auto holder = byOld.find(n);
      free = holder != byOld.end() && through(holder->second);
    }
    state[i] = free ? 2 : 3;
    return free;
  }
};

TEST(RenameRealMameData, EverySetTypeCarriesOutExactlyTheReportsRenames) {
  const std::string folder = sourcePath("../shared/data/mame");
  if (!fileExists(folder + "/mame-0.228.xml.xz") || !fileExists(folder + "/mame-0.251.xml.xz"))
    GTEST_SKIP() << "no MAME listings beside the checkout (../shared/data/mame)";
  ScopedTempDir dir;
  const std::string oldPath = dir.path + "/mame-0.228.xml", newPath = dir.path + "/mame-0.251.xml";
  ASSERT_TRUE(unpackCompressed(folder + "/mame-0.228.xml.xz", oldPath));
  ASSERT_TRUE(unpackCompressed(folder + "/mame-0.251.xml.xz", newPath));
  const std::vector<std::string> inOrder = machineNames(readFile(oldPath));
  const std::set<std::string> oldNames(inOrder.begin(), inOrder.end());
  ASSERT_GT(oldNames.size(), 40000u);
  const std::string roms = dir.path + "/roms";
  std::filesystem::create_directory(roms);
  // The games with a ZIP: every old machine; under wine, where each file
  // made takes milliseconds, the old machines a plain run's renames name
  // (as old or new names) and one in twenty of the others.
  std::set<std::string> withZip = oldNames;
#ifdef _WIN32
  {
    const RunResult plain = runRomdelta({"-n", "-j", "plain.json", oldPath, newPath}, dir.path);
    ASSERT_EQ(plain.status, 0) << plain.out;
    const nlohmann::json doc = nlohmann::json::parse(readFile(dir.path + "/plain.json"));
    withZip.clear();
    for (const auto& r : doc.at("renames"))
      for (const char* side : {"old", "new"})
        if (oldNames.count(r.at(side))) withZip.insert(r.at(side).get<std::string>());
    size_t i = 0;
    for (const std::string& name : oldNames)
      if (i++ % 20 == 0) withZip.insert(name);
  }
#endif
  // NAME.cfg for every tenth machine in the listing's order, from the
  // first, that has a ZIP.
  std::set<std::string> withCfg;
  for (size_t i = 0; i < inOrder.size(); i += 10)
    if (withZip.count(inOrder[i])) withCfg.insert(inOrder[i]);
  const auto makeCollection = [&] {
    std::filesystem::remove_all(roms);
    std::filesystem::create_directory(roms);
    for (const std::string& name : withZip) writeFile(roms + "/" + name + ".zip", name + ".zip");
    for (const std::string& name : withCfg) writeFile(roms + "/" + name + ".cfg", name + ".cfg");
  };
  makeCollection();

  std::vector<std::string> modes = {"-m", "-s", "-n"};
#ifdef _WIN32
  const bool slow = true;  // wine: every file request goes through its server
#else
  const bool slow = underAddressSanitizer();
#endif
  if (slow) modes = {"-n"};
  std::map<std::string, std::string> after;  // the folder after the run that renames: name, content
  std::vector<std::string> expectTaken;
  for (const std::string& mode : modes) {
    SCOPED_TRACE(mode);
    const bool dryRun = mode != "-n";
    std::vector<std::string> args = {mode, "-j", "report.json", "-r", "roms"};
    if (dryRun) args.push_back("--dry-run");
    args.push_back(oldPath);
    args.push_back(newPath);
    const RunResult run = runRomdelta(args, dir.path);
    ASSERT_EQ(run.status, 0) << run.out;
    const nlohmann::json doc = nlohmann::json::parse(readFile(dir.path + "/report.json"));

    RenameRules zips, cfgs;
    for (const auto& r : doc.at("renames")) {
      zips.byOld[r.at("old")] = zips.renames.size();
      zips.renames.emplace_back(r.at("old"), r.at("new"));
    }
    ASSERT_GT(zips.renames.size(), 100u);
    cfgs.renames = zips.renames;
    cfgs.byOld = zips.byOld;
    zips.with = &withZip;
    cfgs.with = &withCfg;
    zips.start();
    cfgs.start();
    std::vector<std::string> expectRenamed;
    expectTaken.clear();
    for (size_t i = 0; i < zips.renames.size(); ++i) {
      for (RenameRules* rules : {&cfgs, &zips}) {
        if (!rules->with->count(zips.renames[i].first)) continue;
        const char* ext = rules == &cfgs ? ".cfg" : ".zip";
        const std::string line = "roms: " + zips.renames[i].first + ext + " -> " + zips.renames[i].second + ext;
        if (rules->through(i))
          expectRenamed.push_back(line);
        else
          expectTaken.push_back(line + " (taken)");
      }
    }
    std::vector<std::string> gotRenamed, gotTaken;
    const nlohmann::json& files = doc.at("renamed-files");
    EXPECT_EQ(files.at("dry-run"), dryRun);
    for (const auto& e : files.at("renamed"))
      gotRenamed.push_back("roms: " + e.at("old").get<std::string>() + " -> " + e.at("new").get<std::string>());
    for (const auto& e : files.at("not-renamed")) {
      EXPECT_EQ(e.at("reason"), "taken");
      gotTaken.push_back("roms: " + e.at("old").get<std::string>() + " -> " + e.at("new").get<std::string>() +
                         " (taken)");
    }
    EXPECT_EQ(gotRenamed, expectRenamed);
    EXPECT_EQ(gotTaken, expectTaken);
    for (const char* line : {"roms: dotron.zip -> dotrona.zip", "roms: dotrona.zip -> dotron.zip",
                             "roms: tkinga.zip -> tkingb.zip", "roms: tkingb.zip -> tkinga.zip"}) {
      EXPECT_NE(std::find(gotRenamed.begin(), gotRenamed.end(), line), gotRenamed.end()) << line;
    }
    const std::string counts = std::to_string(expectRenamed.size()) +
                               (dryRun ? " entries would be renamed, " : " entries renamed, ") +
                               std::to_string(expectTaken.size()) + (dryRun ? " would not be\n" : " not renamed\n");
    EXPECT_NE(run.out.find(counts), std::string::npos) << run.out;
    const std::string log = readText(dir.path + "/romdelta.log");
    for (const std::string& line : expectRenamed) EXPECT_NE(log.find("\n" + line + "\n"), std::string::npos) << line;

    std::map<std::string, std::string> expect;
    for (const std::string& name : withZip) expect[name + ".zip"] = name + ".zip";
    for (const std::string& name : withCfg) expect[name + ".cfg"] = name + ".cfg";
    if (!dryRun) {
      for (const auto& e : files.at("renamed")) expect.erase(e.at("old").get<std::string>());
      for (const auto& e : files.at("renamed"))
        EXPECT_TRUE(expect.emplace(e.at("new").get<std::string>(), e.at("old").get<std::string>()).second);
      expect["romdelta-renames.txt"] = readFile(roms + "/romdelta-renames.txt");
      after = expect;
    }
    EXPECT_EQ(zipNames(roms).size(), expect.size());
    if (!dryRun) {
      EXPECT_EQ(folderContents(roms), expect);
    }
  }
  // The chain of the issue that a second run carried on: the settings of
  // j6arcadei took the free name j6arcadeh once, and keep it.
  ASSERT_TRUE(withCfg.count("j6arcadei")) << "the tenth games no longer hold j6arcadei";
  EXPECT_EQ(after["j6arcadeh.cfg"], "j6arcadei.cfg");
  EXPECT_EQ(after["dotron.zip"], "dotrona.zip");
  EXPECT_EQ(after["tkingb.zip"], "tkinga.zip");

#ifdef _WIN32
  return;  // a second full run under wine costs more than CI has; the fixtures run it there
#endif
  // The same command again renames nothing.
  const std::vector<std::string> again = {"-n", "-r", "roms", oldPath, newPath};
  const RunResult second = runRomdelta(again, dir.path);
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("0 entries renamed, " + std::to_string(expectTaken.size()) + " not renamed\n"),
            std::string::npos)
      << second.out;
  std::map<std::string, std::string> now = folderContents(roms);
  now.erase("romdelta-renames.txt");
  std::map<std::string, std::string> want = after;
  want.erase("romdelta-renames.txt");
  EXPECT_EQ(now, want);
  if (slow) return;

  // Ended halfway through its renames, and just before its last, then run
  // again: the folder of the run that went through.
  const std::string record = after["romdelta-renames.txt"];
  size_t moves = 0;
  for (size_t at = record.find("\nmove\t"); at != std::string::npos; at = record.find("\nmove\t", at + 1)) ++moves;
  ASSERT_GT(moves, 200u);
  for (const std::string& hook :
       {"renames-before-end=" + std::to_string(moves / 2), "end-before-rename=" + std::to_string(moves)}) {
    SCOPED_TRACE(hook);
    makeCollection();
    RunOptions how;
    how.refuse = hook;
    const RunResult cut = runRomdelta(again, dir.path, how);
    ASSERT_EQ(cut.status, 86) << cut.out << cut.err;
    const RunResult rest = runRomdelta(again, dir.path);
    ASSERT_EQ(rest.status, 0) << rest.out;
    now = folderContents(roms);
    now.erase("romdelta-renames.txt");
    EXPECT_EQ(now, want);
  }
}

}  // namespace
