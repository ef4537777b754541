// -r on the real MAME pair (0.228 and 0.251, beside the checkout; skipped
// when absent): a folder holding an empty NAME.zip for every old machine
// (under wine, for lack of speed, those of the machines a plain run's
// renames name and one in twenty of the others), and in every set type
// exactly the report's renames carried out. The
// merged and split runs are dry runs, the non-merged run renames; each
// must rename (or say it would) exactly the renames of its JSON report
// that the rules allow, and call every other one taken: a rename old ->
// new is taken when an earlier rename (in the report's order) to the same
// new name goes through, or when an old machine has the new name and its
// ZIP stays (it is not renamed, or its own rename is taken); the pair holds
// such chains (andretti4 -> andretti while andretti is renamed too). The
// sanitizer build and the Windows build under wine, many times slower,
// run the non-merged mode only.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

std::set<std::string> machineNames(const std::string& xml) {
  std::set<std::string> names;
  const std::string open = "<machine name=\"";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at)) {
    at += open.size();
    names.insert(xml.substr(at, xml.find('"', at) - at));
  }
  return names;
}

std::set<std::string> zipNames(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Whether each rename goes through, by the rules above (a circle of
// renames waiting on each other is taken).
struct RenameRules {
  std::vector<std::pair<std::string, std::string>> renames;
  std::map<std::string, size_t> byOld;
  const std::set<std::string>* withZip;
  std::vector<int> state;  // 0 unknown, 1 being decided, 2 through, 3 taken

  bool through(size_t i) {
    if (state[i] == 1) return false;
    if (state[i] != 0) return state[i] == 2;
    state[i] = 1;
    const std::string& n = renames[i].second;
    bool free = true;
    for (size_t j = 0; j < i && free; ++j)
      if (renames[j].second == n && through(j)) free = false;
    if (free && withZip->count(n)) {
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
  const std::set<std::string> oldNames = machineNames(readFile(oldPath));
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
  for (const std::string& name : withZip) writeFile(roms + "/" + name + ".zip", "");

  std::vector<std::string> modes = {"-m", "-s", "-n"};
#ifdef _WIN32
  const bool slow = true;  // wine: every file request goes through its server
#else
  const bool slow = underAddressSanitizer();
#endif
  if (slow) modes = {"-n"};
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

    RenameRules rules;
    rules.withZip = &withZip;
    for (const auto& r : doc.at("renames")) {
      rules.byOld[r.at("old")] = rules.renames.size();
      rules.renames.emplace_back(r.at("old"), r.at("new"));
    }
    ASSERT_GT(rules.renames.size(), 100u);
    rules.state.assign(rules.renames.size(), 0);
    std::vector<std::string> expectRenamed, expectTaken;
    for (size_t i = 0; i < rules.renames.size(); ++i) {
      if (!withZip.count(rules.renames[i].first)) continue;
      const std::string line = "roms: " + rules.renames[i].first + ".zip -> " + rules.renames[i].second + ".zip";
      if (rules.through(i))
        expectRenamed.push_back(line);
      else
        expectTaken.push_back(line + " (taken)");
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
    const std::string counts = std::to_string(expectRenamed.size()) +
                               (dryRun ? " entries would be renamed, " : " entries renamed, ") +
                               std::to_string(expectTaken.size()) + (dryRun ? " would not be\n" : " not renamed\n");
    EXPECT_NE(run.out.find(counts), std::string::npos) << run.out;
    const std::string log = readText(dir.path + "/romdelta.log");
    for (const std::string& line : expectRenamed) EXPECT_NE(log.find("\n" + line + "\n"), std::string::npos) << line;

    std::set<std::string> expectNames;
    for (const std::string& name : withZip) expectNames.insert(name + ".zip");
    if (!dryRun) {
      for (const auto& e : files.at("renamed")) expectNames.erase(e.at("old").get<std::string>());
      for (const auto& e : files.at("renamed")) EXPECT_TRUE(expectNames.insert(e.at("new").get<std::string>()).second);
    }
    EXPECT_EQ(zipNames(roms), expectNames);
  }
}

}  // namespace
