// The JSON report (-j) written by the built program: the example listings'
// document byte for byte against one written by hand
// (tests/app/expected/verbose.json, with the mode and the set-type lists of
// each other mode written out here), in every mode, with the log unchanged
// and in agreement with it; every document validated against the schema
// and read back by Python's parser; values that are not UTF-8, controls,
// quotes and backslashes; and the failures, as for -u: the report is
// written after the log (and after the update datafile), through the same
// checks, never over a listing (an archive holding one included), the log
// or the datafile, and a run that fails earlier leaves it alone.
//
// Where /usr/bin/python3 with jsonschema is missing (the Windows build's
// tests), documents are read back by the JSON library's parser only and
// the test says so; so are the checks that need the full device or links.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive_maker.h"
#include "fault_files.h"
#include "json_report_checks.h"
#include "test_support.h"

namespace {

// Runs the built program in a scratch directory made for the run and compares its exit status,
// console text, log and JSON report with expected files and with documents built here. ExampleDir
// supplies the two example listings, runRomdelta runs on them, readJsonReport parses the result,
// and logJsonDisagreement holds it against the log and the console text. Paths of good reports are
// collected and handed to schemaFaults in one go. The expected documents of the other modes are
// cut from verbose.json by exact text replacement, so layout matters as much as values. Skips for
// a missing tool or device come last, after the checks that can still run.
const std::string kLoaded =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";
// The leading line break gives the blank line between the loading lines and this message. A run
// whose report or datafile fails prints its error straight after kLoaded, without this text, so
// the failure tests do not use it.
const std::string kWritten = "\nReport has been written to romdelta.log\n";

std::string expected(const std::string& name) { return readFile(sourcePath("tests/app/expected/" + name)); }

// A fresh directory holding both example listings. path refers into scratch, so scratch has to
// stay declared before it: members are initialised in that order, and the constructor body already
// writes through path.
struct ExampleDir {
  ScopedTempDir scratch;
  const std::string& path = scratch.path;
  ExampleDir() {
    writeFile(path + "/old.dat", readFile(sourcePath("examples/old.dat")));
    writeFile(path + "/new.dat", readFile(sourcePath("examples/new.dat")));
  }
  std::string file(const std::string& name) const { return readFile(path + "/" + name); }
  std::string log() const { return readText(path + "/romdelta.log"); }
};

// The schema's verdict on documents, or "" where there is no validator.
std::string schemaFaults(const std::vector<std::string>& paths) {
  // An empty result means either that the documents are valid or that nothing could validate them.
  // A caller that expects "" passes in both cases, which is why tests end by reporting a skip with
  // the reason from noJsonValidator().
  return noJsonValidator() ? "" : jsonSchemaFaults(paths);
}

// The example's set-type lists, from the expected logs' sections.
std::string rebuildEntry(const char* name, const char* description, bool last) {
  // The text is compared byte for byte, so the indents and line ends count. Name and description
  // are pasted in without escaping and must hold no quote, backslash or control character. The
  // last entry gets no comma, as JSON allows none before the closing bracket.
  return std::string("      {\n        \"name\": \"") + name + "\",\n        \"zip\": \"" + name +
         ".zip\",\n        \"description\": \"" + description + "\"\n      }" + (last ? "\n" : ",\n");
}

// Gives the value that follows "sets": in the document, hence no indent on its first line and two
// spaces before its last brace. Only the rebuild list differs between the set types of the
// example; the other two lists are fixed. The rebuild list must not be empty: the program writes
// an empty list as [] on one line, while this would break it over two.
std::string setsOfExample(std::vector<std::pair<const char*, const char*>> rebuild) {
  std::string text = "{\n    \"rebuild\": [\n";
  for (size_t i = 0; i < rebuild.size(); ++i)
    text += rebuildEntry(rebuild[i].first, rebuild[i].second, i + 1 == rebuild.size());
  text +=
      "    ],\n"
      "    \"new-roms\": [\n"
      "      {\n"
      "        \"name\": \"rocketj\",\n"
      "        \"description\": \"Rocket Race (Japan)\",\n"
      "        \"parent\": \"rocketw\"\n"
      "      }\n"
      "    ],\n"
      "    \"additions\": [\n"
      "      {\n"
      "        \"name\": \"zapper\",\n"
      "        \"description\": \"Zapper\",\n"
      "        \"parent\": null\n"
      "      }\n"
      "    ]\n"
      "  }";
  return text;
}

// The verbose document with another mode and set-type lists.
std::string exampleDocument(const std::string& mode, const std::string& sets) {
  // Both replacements look for exact lines of verbose.json. If one is absent, a marker text is
  // returned in place of a document, so the comparison in the calling test fails and shows what
  // was not found, where replace() at npos would throw.
  std::string text = expected("verbose.json");
  const std::string modeLine = "  \"mode\": \"verbose\",\n";
  const size_t at = text.find(modeLine);
  if (at == std::string::npos) return "<verbose.json without its mode line>";
  text.replace(at, modeLine.size(), "  \"mode\": \"" + mode + "\",\n");
  const std::string setsLine = "  \"sets\": null,\n  \"disks\": null\n}\n";
  if (!text.ends_with(setsLine)) return "<verbose.json without its sets line>";
  // The size is taken again here because the mode line may have changed the length of the text.
  // Passing "null" as sets puts the same ending back, which is how the summary document differs
  // from the verbose one in its mode alone.
  text.replace(text.size() - setsLine.size(), setsLine.size(),
               "  \"sets\": " + sets + ",\n  \"disks\": null\n}\n");
  return text;
}

TEST(JsonReportRun, ExampleMatchesTheHandWrittenDocumentInEveryMode) {
  // The rebuild list that split and non-merged sets share. The merged list in the table below
  // leaves out blastxj and keeps the other three.
  const std::vector<std::pair<const char*, const char*>> all = {
      {"blastx", "Blaster X"}, {"blastxj", "Blaster X (Japan)"}, {"meteor", "Meteor Storm"}, {"rocket", "Rocket Race"}};
  // Options, the expected log and the expected document of a run. The last row gives -v together
  // with -s and expects the plain split log and document: with a set type chosen, verbose changes
  // nothing in either.
  const struct {
    std::vector<std::string> options;
    const char* log;
    std::string document;
  } modes[] = {
      {{}, "summary.log", exampleDocument("summary", "null")},
      {{"-v"}, "verbose.log", expected("verbose.json")},
      {{"-m"}, "merged.log",
       exampleDocument("merged", setsOfExample({{"blastx", "Blaster X"}, {"meteor", "Meteor Storm"},
                                                {"rocket", "Rocket Race"}}))},
      {{"-s"}, "split.log", exampleDocument("split", setsOfExample(all))},
      {{"-n"}, "nonmerged.log", exampleDocument("non-merged", setsOfExample(all))},
      {{"-vs"}, "split.log", exampleDocument("split", setsOfExample(all))},
  };
  ExampleDir dir;
  std::vector<std::string> written;
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.log);
    // The number of reports written so far makes the name, report0.json, report1.json and so on,
    // so that all of them still exist for the schema check after the loop. The log has one fixed
    // name and is replaced by the next run, so it is compared inside the loop.
    const std::string name = "report" + std::to_string(written.size()) + ".json";
    std::vector<std::string> args = mode.options;
    for (const std::string& a : {std::string("-j"), name, std::string("old.dat"), std::string("new.dat")})
      args.push_back(a);
    RunResult r = runRomdelta(args, dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kBanner + kLoaded + kWritten);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.log(), expected(mode.log));
    EXPECT_EQ(dir.file(name), mode.document);
    EXPECT_EQ(logJsonDisagreement(dir.log(), r.out, readJsonReport(dir.path + "/" + name), mode.options), "");
    written.push_back(dir.path + "/" + name);
  }
  EXPECT_EQ(schemaFaults(written), "");
  if (noJsonValidator()) GTEST_SKIP() << noJsonValidator();
}

// The agreement check of the tests above finds each kind of difference
// between a log and a report: the hand-written example pair agrees, and
// each change to the report makes it disagree.
TEST(JsonReportRun, TheAgreementCheckSeesEachKindOfDifference) {
  using nlohmann::json;
  // The program is not run in this test. The console text is put together from the constants
  // because the agreement check also reads the counts from it.
  const std::string console = kBanner + kLoaded + kWritten;
  const json verbose = json::parse(expected("verbose.json"));
  // The unchanged pair has to agree first; otherwise a disagreement found further down would say
  // nothing about the change that was made. The same holds for the summary and split pairs.
  ASSERT_EQ(logJsonDisagreement(expected("verbose.log"), console, verbose, {"-v"}), "");
  json summary = verbose;
  summary["mode"] = "summary";
  ASSERT_EQ(logJsonDisagreement(expected("summary.log"), console, summary, {}), "");
  // The indices point at particular entries of verbose.json, so reordering that file calls for new
  // ones here. The documents are not const, and operator[] on such a JSON value adds a missing key
  // or element instead of failing, so a stale index can turn into a different change than the one
  // named.
  const struct {
    const char* what;
    void (*change)(json&);
  } changes[] = {
      {"a ROM name", [](json& d) { d["games"][1]["roms"][1]["new"]["name"] = "other.bin"; }},
      {"a merge name", [](json& d) { d["games"][1]["roms"][0]["old"]["merge"] = nullptr; }},
      {"a mark", [](json& d) { d["games"][4]["roms"][1]["mark"] = nullptr; }},
      {"a ROM change", [](json& d) { d["games"][0]["roms"] = json::array(); }},
      {"a kind", [](json& d) { d["games"][0]["kinds"] = json::parse(R"(["rom-renames"])"); }},
      {"a game", [](json& d) { d["games"].erase(2); }},
      {"a section", [](json& d) { d["games"][4]["sections"] = json::parse(R"(["additional-roms"])"); }},
      {"a parent", [](json& d) { d["games"][4]["new"]["parent"] = "rocket"; }},
      {"a description", [](json& d) { d["games"][5]["new"]["description"] = "Zap"; }},
      {"a rename", [](json& d) { d["renames"] = json::array(); }},
      {"a count", [](json& d) { d["listings"]["new"]["roms"] = 11; }},
      {"the mode", [](json& d) { d["mode"] = "merged"; }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // Fresh copies for each change, so that one change cannot hide or cause the disagreement
    // expected of the next.
    json changedVerbose = verbose, changedSummary = summary;
    c.change(changedVerbose);
    c.change(changedSummary);
    const bool verboseSees = logJsonDisagreement(expected("verbose.log"), console, changedVerbose, {"-v"}) != "";
    const bool summarySees = logJsonDisagreement(expected("summary.log"), console, changedSummary, {}) != "";
    // The summary log shows no ROM lines and marks, the verbose no words.
    const std::string what = c.what;
    // The first two groups assert just the log that can show the change and leave the other result
    // open. The rest must be seen in both: "a count", for example, sets the new listing's ROMs to
    // 11 while the console text says 10, whichever log is compared.
    if (what == "a ROM name" || what == "a merge name" || what == "a mark" || what == "a ROM change")
      EXPECT_TRUE(verboseSees);
    else if (what == "a kind")
      EXPECT_TRUE(summarySees);
    else
      EXPECT_TRUE(verboseSees && summarySees);
  }
  json split = json::parse(exampleDocument("split", "null"));
  ASSERT_EQ(split["sets"], nullptr);
  split = json::parse(exampleDocument("split", setsOfExample({{"blastx", "Blaster X"}, {"blastxj", "Blaster X (Japan)"},
                                                              {"meteor", "Meteor Storm"}, {"rocket", "Rocket Race"}})));
  ASSERT_EQ(logJsonDisagreement(expected("split.log"), console, split, {"-s"}), "");
  // Drops blastxj, the second rebuild entry, while the split log still lists it. Without this step
  // the set-type lists would have no test that a difference in them is noticed.
  split["sets"]["rebuild"].erase(1);
  EXPECT_NE(logJsonDisagreement(expected("split.log"), console, split, {"-s"}), "");
}

// With -d, the disks of the CHD example pair (tests/app/expected/chd): the
// split sets' document holds the CHD section's games and lists, written
// out here from its expected log; every mode agrees with its log (the CHD
// section included) and is valid; without -d "disks" is null.
TEST(JsonReportRun, DisksWithDInEveryMode) {
  using nlohmann::json;
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", expected("chd/old.dat"));
  writeFile(dir.path + "/new.xml", expected("chd/new.xml"));
  // A template with its keys present and the parent null. A game without a parent must carry
  // "parent": null, since a document that leaves the key out does not compare equal. The order of
  // keys within an object does not matter to the comparison.
  const json game = [] {
    return json::parse(R"({"name": "", "description": "", "parent": null})");
  }();
  const auto gameOf = [&](const char* name, const char* description, const char* parent) {
    json g = game;
    g["name"] = name;
    g["description"] = description;
    if (parent) g["parent"] = parent;
    return g;
  };
  // merge and sha1 stay JSON null when a null pointer is passed. The old disk of "undump" uses
  // this: it has no sha1, and the new one has bb04.
  const auto disk = [](const char* name, const char* merge, const char* sha1) {
    json d = json::parse(R"({"name": "", "merge": null, "sha1": null})");
    d["name"] = name;
    if (merge) d["merge"] = merge;
    if (sha1) d["sha1"] = sha1;
    return d;
  };
  // A null pointer passed for a disk becomes JSON null, which marks the missing side: an addition
  // has no old disk and a removal no new one.
  const auto change = [](const char* kind, json oldDisk, json newDisk) {
    json c;
    c["kinds"] = json::array({kind});
    c["old"] = oldDisk;
    c["new"] = newDisk;
    return c;
  };
  // The same rule one level up, for games: "fresh" has a null old game and "gone" a null new one.
  // Their kinds name both the fate of the game and that of its disk.
  const auto entry = [](json kinds, json oldGame, json newGame, json disks) {
    json e;
    e["kinds"] = kinds;
    e["old"] = oldGame;
    e["new"] = newGame;
    e["disks"] = disks;
    return e;
  };
  json splitDisks;
  // Arrays compare in order, so the games must stay in the order of the program's document, here
  // by name from addisk to undump.
  splitDisks["games"] = json::array({
      entry({"chd-additions"}, gameOf("addisk", "AddDisk", nullptr), gameOf("addisk", "AddDisk", nullptr),
            json::array({change("chd-additions", nullptr, disk("a", nullptr, "bb08"))})),
      entry({"chd-renames"}, gameOf("clone", "Clone", "base"), gameOf("clone", "Clone", "base"),
            json::array({change("chd-renames", disk("extra", nullptr, "aa02"), disk("extra2", nullptr, "aa02"))})),
      entry({"added", "chd-additions"}, nullptr, gameOf("fresh", "Fresh", nullptr),
            json::array({change("chd-additions", nullptr, disk("f", nullptr, "bb07"))})),
      entry({"removed", "chd-removals"}, gameOf("gone", "Gone", nullptr), nullptr,
            json::array({change("chd-removals", disk("g", nullptr, "aa05"), nullptr)})),
      entry({"chd-merge-details"}, gameOf("mrg", "Mrg", "base"), gameOf("mrg", "Mrg", "base"),
            json::array({change("chd-merge-details", disk("base", nullptr, "aa01"), disk("base", "base", "aa01"))})),
      entry({"chd-changes"}, gameOf("redump", "Redump", nullptr), gameOf("redump", "Redump", nullptr),
            json::array({change("chd-changes", disk("r", nullptr, "aa03"), disk("r", nullptr, "bb03"))})),
      entry({"chd-changes"}, gameOf("undump", "Undump", nullptr), gameOf("undump", "Undump", nullptr),
            json::array({change("chd-changes", disk("u", nullptr, nullptr), disk("u", nullptr, "bb04"))})),
  });
  // How the lists follow from the games above: "redump" goes from aa03 to bb03, so redump/r.chd is
  // both to get and no longer needed. "undump" had no sha1 before, so its disk is only to get.
  // "clone" keeps aa02 under a new disk name, so it is a move. "mrg" keeps aa01 and changes only
  // its merge name, so it is in none of the lists.
  splitDisks["to-get"] = json::array({"addisk/a.chd", "fresh/f.chd", "redump/r.chd", "undump/u.chd"});
  splitDisks["to-move"] = json::parse(R"([{"old": "clone/extra.chd", "new": "clone/extra2.chd"}])");
  splitDisks["no-longer-needed"] = json::array({"gone/g.chd", "redump/r.chd"});

  std::vector<std::string> written;
  // The empty list is the summary mode. Only -s and the summary are held against documents written
  // out here; the other modes are checked for agreement with their log and against the schema.
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}, {"-f"}, {"-n", "--separate-bios"}}) {
    SCOPED_TRACE(mode.empty() ? "summary" : mode[0] + (mode.size() > 1 ? " " + mode[1] : ""));
    const std::string name = dir.path + "/disks" + std::to_string(written.size()) + ".json";
    std::vector<std::string> args = mode;
    for (const std::string& a : {std::string("-d"), std::string("-j"), name, std::string("old.dat"),
                                 std::string("new.xml")})
      args.push_back(a);
    RunResult r = runRomdelta(args, dir.path);
    ASSERT_EQ(r.status, 0) << r.out;
    const json doc = readJsonReport(name);
    EXPECT_EQ(logJsonDisagreement(readText(dir.path + "/romdelta.log"), r.out, doc, mode), "");
    if (mode == std::vector<std::string>{"-s"}) {
      EXPECT_EQ(doc["disks"], splitDisks) << doc["disks"].dump(2);
    }
    if (mode.empty()) {
      // The summary report has no CHD lists.
      json summaryDisks = splitDisks;
      // The three lists are expected as empty arrays, neither null nor left out, and the games
      // with their disk changes stay as in the split document.
      summaryDisks["to-get"] = summaryDisks["to-move"] = summaryDisks["no-longer-needed"] = json::array();
      EXPECT_EQ(doc["disks"], summaryDisks) << doc["disks"].dump(2);
    }
    written.push_back(name);
  }
  RunResult r = runRomdelta({"-v", "-j", "plain.json", "old.dat", "new.xml"}, dir.path);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(readJsonReport(dir.path + "/plain.json")["disks"], nullptr);
  written.push_back(dir.path + "/plain.json");
  EXPECT_EQ(schemaFaults(written), "");
  if (noJsonValidator()) GTEST_SKIP() << noJsonValidator();
}

// Asking for two more outputs adds nothing to the console: the closing message still names the log
// alone. Both files must equal those expected of a run that writes just one of them.
TEST(JsonReportRun, WithTheUpdateDatafileBothAreWritten) {
  ExampleDir dir;
  RunResult r = runRomdelta({"-v", "-u", "update.dat", "-j", "report.json", "old.dat", "new.dat"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + kLoaded + kWritten);
  EXPECT_EQ(dir.file("update.dat"), expected("update.dat"));
  EXPECT_EQ(dir.file("report.json"), expected("verbose.json"));
}

// The report is written even when nothing differs, with empty arrays for renames and games. The
// second run shows how null and empty are told apart: "sets" is null in a mode without set types,
// but with -m it is an object of three empty lists.
TEST(JsonReportRun, IdenticalListingsGiveADocumentWithoutGames) {
  ExampleDir dir;
  RunResult r = runRomdelta({"-j", "same.json", "old.dat", "old.dat"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Loading old.dat... 6 games (9 ROMs)\nLoading old.dat... 6 games (9 ROMs)\n"
                             "\nNo differences found\n");
  EXPECT_EQ(dir.file("same.json"),
            "{\n"
            "  \"tool\": \"Romdelta\",\n"
            "  \"version\": \"1.0\",\n"
            "  \"format-version\": 1,\n"
            "  \"mode\": \"summary\",\n"
            "  \"listings\": {\n"
            "    \"old\": {\n"
            "      \"file\": \"old.dat\",\n"
            "      \"games\": 6,\n"
            "      \"roms\": 9\n"
            "    },\n"
            "    \"new\": {\n"
            "      \"file\": \"old.dat\",\n"
            "      \"games\": 6,\n"
            "      \"roms\": 9\n"
            "    }\n"
            "  },\n"
            "  \"renames\": [],\n"
            "  \"games\": [],\n"
            "  \"sets\": null,\n"
            "  \"disks\": null\n"
            "}\n");
  RunResult merged = runRomdelta({"-m", "-j", "merged.json", "old.dat", "old.dat"}, dir.path);
  EXPECT_EQ(merged.status, 0);
  const nlohmann::json doc = readJsonReport(dir.path + "/merged.json");
  EXPECT_EQ(doc["sets"], nlohmann::json::parse(R"({"rebuild": [], "new-roms": [], "additions": []})"));
  EXPECT_EQ(schemaFaults({dir.path + "/same.json", dir.path + "/merged.json"}), "");
}

// Values as a listing may hold them: ISO-8859-1 bytes (é, ÿ), UTF-8 (é,
// €, an emoji), a byte that begins no UTF-8 sequence inside UTF-8, control
// characters and backslashes (listinfo, which has no escapes), quotes and
// XML's specials (XML), and a description longer than the log's game line,
// which the report gives whole.
TEST(JsonReportRun, ValuesThatAreNotUtf8ControlsQuotesAndLongDescriptions) {
  // The lone byte E9 is no valid UTF-8, so the description is read as ISO-8859-1 and comes out as
  // C3 A9. In the same way the name ending in FF below becomes "old" followed by C3 BF.
  const std::string description =
      "Caf\xE9 back\\slash tab\there \x01\x1F and a description well past forty-one bytes";
  const std::string oldListing =
      "game (\n\tname old\xFF\n\tdescription \"" + description + "\"\n"
      "\trom ( name \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE9\" size 4 crc 12345678 )\n)\n";
  // The ROM line is the same as in the old listing and just the name of the game differs, so the
  // program pairs the two games by their ROM. That is why "renamed" is the one kind expected
  // below.
  const std::string newListing =
      "game (\n\tname \"new\\one\"\n\tdescription \"" + description + "\"\n"
      "\trom ( name \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE9\" size 4 crc 12345678 )\n)\n";
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", oldListing);
  writeFile(dir.path + "/new.dat", newListing);
  for (const char* mode : {"-v", "-n"}) {
    SCOPED_TRACE(mode);
    RunResult r = runRomdelta({mode, "-j", "r.json", "old.dat", "new.dat"}, dir.path);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(schemaFaults({dir.path + "/r.json"}), "");
    const nlohmann::json doc = readJsonReport(dir.path + "/r.json");
    // doc is const, and looking up a key in a const JSON value that is no object throws. Stopping
    // here shows the text of the file instead. The size check further down guards the index 0 in
    // the same way.
    ASSERT_TRUE(doc.is_object()) << readFile(dir.path + "/r.json");
    EXPECT_EQ(logJsonDisagreement(readText(dir.path + "/romdelta.log"), r.out, doc, {mode}), "");
    ASSERT_EQ(doc["games"].size(), 1u);
    const nlohmann::json& g = doc["games"][0];
    const std::string whole =
        "Caf\xC3\xA9 back\\slash tab\there \x01\x1F and a description well past forty-one bytes";
    EXPECT_EQ(g["old"]["name"], "old\xC3\xBF");
    EXPECT_EQ(g["new"]["name"], "new\\one");
    EXPECT_EQ(g["old"]["description"], whole);
    EXPECT_EQ(g["new"]["description"], whole);
    EXPECT_EQ(g["kinds"], nlohmann::json::parse(R"(["renamed"])"));
    EXPECT_EQ(doc["renames"][0]["old"], "old\xC3\xBF");
    // The escapes are the library's: controls as \u00XX, the backslash
    // escaped, everything else as UTF-8.
    const std::string text = readFile(dir.path + "/r.json");
    // Split into pieces because a raw string literal does not process \xC3\xA9: the raw parts hold
    // the backslashes as they stand in the file, and the middle part holds the two bytes of the
    // letter.
    EXPECT_NE(text.find(R"("description": "Caf)" "\xC3\xA9" R"( back\\slash tab\there \u0001\u001f and)"),
              std::string::npos)
        << text;
    if (std::string(mode) == "-n") {
      EXPECT_EQ(doc["sets"]["rebuild"][0]["name"], "old\xC3\xBF");
      EXPECT_EQ(doc["sets"]["rebuild"][0]["description"], whole);
    }
  }
  // The header block is what makes this text a listing although it has no game; a text with
  // neither is refused. Compared with it, every game of the other listing is an addition, so its
  // values appear under "new".
  writeFile(dir.path + "/empty.dat", "clrmamepro ( name \"Empty\" )\n");
  RunResult r = runRomdelta({"-v", "-j", "r.json", "empty.dat", "old.dat"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(readJsonReport(dir.path + "/r.json")["games"][0]["new"]["name"], "old\xC3\xBF");
  EXPECT_EQ(schemaFaults({dir.path + "/r.json"}), "");
  writeFile(dir.path + "/new.xml",
            "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"q&quot;&amp;&lt;&gt;'\">"
            "<description>&quot;Quoted&quot; &amp; &lt;tagged&gt;</description>"
            "<rom name=\"a&quot;b\" size=\"1\" crc=\"12345678\"/></game>\n</datafile>\n");
  r = runRomdelta({"-v", "-j", "r.json", "empty.dat", "new.xml"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(schemaFaults({dir.path + "/r.json"}), "");
  // Copied out of a temporary document, so the value stays usable after this statement.
  const nlohmann::json added = readJsonReport(dir.path + "/r.json")["games"][0]["new"];
  EXPECT_EQ(added["name"], "q\"&<>'");
  EXPECT_EQ(added["description"], "\"Quoted\" & <tagged>");
  // The entities of the XML are resolved first, then written by JSON's rules: the quotes get a
  // backslash, while &, < and > stand as they are.
  EXPECT_NE(readFile(dir.path + "/r.json").find(R"("description": "\"Quoted\" & <tagged>")"), std::string::npos);
  if (noJsonValidator()) GTEST_SKIP() << noJsonValidator() << ": read back by the JSON library only";
}

TEST(JsonReportRun, ReportThatCannotBeOpenedOrWritten) {
  {
    SCOPED_TRACE("a directory");
    ExampleDir dir;
    // A directory under the report's name makes opening it fail. By then the log is complete, so
    // the run ends with status 1 and still leaves the full summary log.
    ASSERT_TRUE(std::filesystem::create_directory(dir.path + "/adir"));
    RunResult r = runRomdelta({"-j", "adir", "old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening adir for writing\n");
    EXPECT_EQ(dir.log(), expected("summary.log"));
  }
  {
    SCOPED_TRACE("a folder that does not exist");
    ExampleDir dir;
    RunResult r = runRomdelta({"-j", "none/r.json", "old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening none/r.json for writing\n");
  }
  {
    SCOPED_TRACE("the update datafile fails: the run ends there, the report left alone");
    ExampleDir dir;
    // The earlier content shows whether the report was touched at all: opening it for writing
    // would already have emptied it, even if nothing was written afterwards.
    writeFile(dir.path + "/r.json", "an earlier report\n");
    RunResult r = runRomdelta({"-u", "none/u.dat", "-j", "r.json", "old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening none/u.dat for writing\n");
    EXPECT_EQ(dir.file("r.json"), "an earlier report\n");
  }
  if (!kNoFullDevice) {
    SCOPED_TRACE("a full device");
    ExampleDir dir;
    // Here opening succeeds and writing fails, so the message is "Error writing" and not "Error
    // opening". Both option runs go through the same link.
    ASSERT_TRUE(linkToFullDevice(dir.path + "/full.json"));
    for (const char* option : {"-v", "-m"}) {
      RunResult r = runRomdelta({option, "-j", "full.json", "old.dat", "new.dat"}, dir.path);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing full.json\n");
      EXPECT_EQ(r.err, "");
    }
  }
  if (kNoFullDevice) GTEST_SKIP() << "a report on a full device: " << kNoFullDevice;
}

TEST(JsonReportRun, FailingLogOrEarlierFailureLeavesTheReportAlone) {
  const std::string before = "an earlier report\n";
  {
    SCOPED_TRACE("log that cannot be created");
    ExampleDir dir;
    writeFile(dir.path + "/r.json", before);
    // The log comes before the report, so a log that cannot be opened ends the run while r.json
    // still has its old content.
    ASSERT_TRUE(std::filesystem::create_directory(dir.path + "/romdelta.log"));
    RunResult r = runRomdelta({"-j", "r.json", "old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error opening romdelta.log for writing\n");
    EXPECT_EQ(dir.file("r.json"), before);
  }
  if (!kNoFullDevice) {
    SCOPED_TRACE("log on a full device");
    ExampleDir dir;
    writeFile(dir.path + "/r.json", before);
    ASSERT_TRUE(linkToFullDevice(dir.path + "/romdelta.log"));
    RunResult r = runRomdelta({"-j", "r.json", "old.dat", "new.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing romdelta.log\n");
    EXPECT_EQ(dir.file("r.json"), before);
  }
  {
    SCOPED_TRACE("a listing missing");
    ExampleDir dir;
    writeFile(dir.path + "/r.json", before);
    // The error follows the banner directly: the missing new listing is reported before any
    // loading line for the old one, although that one exists.
    RunResult r = runRomdelta({"-j", "r.json", "old.dat", "gone.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "Error opening gone.dat\n");
    EXPECT_EQ(dir.file("r.json"), before);
  }
  if (kNoFullDevice) GTEST_SKIP() << "a log on a full device: " << kNoFullDevice;
}

// Neither listing under any name, nor the file of an archive that holds
// one, nor the log just written, is replaced. (-j naming the update
// datafile is refused before anything is loaded: output_options_test.cc.)
TEST(JsonReportRun, NeverWrittenOverAListingTheLogOrTheDatafile) {
  // target is the argument of -j and also the name expected in the error message. A case uses at
  // most one of the two links; with neither, the target is a file that the test or the run itself
  // has made, or another spelling of one.
  const struct {
    const char* target;
    const char* link;  // made a symbolic link to the target
    const char* hardLink;
  } cases[] = {
      {"new.dat", nullptr, nullptr},    {"old.dat", nullptr, nullptr},
      {"./new.dat", nullptr, nullptr},  {"link.dat", "new.dat", nullptr},
      {"hard.dat", nullptr, "old.dat"}, {"romdelta.log", nullptr, nullptr},
      {"old.zip", nullptr, nullptr},
  };
  std::string unmade;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ExampleDir dir;
    std::error_code error;
    // The target of a symbolic link is resolved from the link's own directory, so the bare name is
    // right here. A hard link is made from a path the test process opens itself and needs the
    // directory in front.
    if (c.link) std::filesystem::create_symlink(c.link, dir.path + "/" + c.target, error);
    if (c.hardLink) std::filesystem::create_hard_link(dir.path + "/" + c.hardLink, dir.path + "/" + c.target, error);
#ifdef _WIN32
    // Where links cannot be made, the case is noted and passed over, and the test reports a skip
    // after the other cases have run. On other platforms the same error fails the test.
    if (error) {
      unmade += std::string(" ") + c.target;
      continue;
    }
#endif
    ASSERT_FALSE(error) << error.message();
    const std::string zip = packOne(Packing::kZip, "old.dat", readFile(sourcePath("examples/old.dat")));
    // The archive is written in every case, so that the checks below are the same for all; the
    // listing is read from inside it in the last case only.
    writeFile(dir.path + "/old.zip", zip);
    const bool archived = std::string(c.target) == "old.zip";  // the old listing is its member
    const std::string oldListing = archived ? "old.zip/old.dat" : "old.dat";
    RunResult r = runRomdelta({"-u", "update.dat", "-j", c.target, oldListing, "new.dat"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "Loading " + oldListing + "... 6 games (9 ROMs)\n"
                               "Loading new.dat... 6 games (10 ROMs)\n"
                               "Error opening " + c.target + " for writing\n");
    EXPECT_EQ(dir.file("old.dat"), readFile(sourcePath("examples/old.dat")));
    EXPECT_EQ(dir.file("new.dat"), readFile(sourcePath("examples/new.dat")));
    EXPECT_EQ(dir.file("old.zip"), zip);
    // The refusal concerns just the JSON report. The log and the update datafile come before it
    // and must be complete, and in the case where the target is the log, this also shows that no
    // JSON has replaced it.
    EXPECT_EQ(dir.file("update.dat"), expected("update.dat"));
    EXPECT_EQ(dir.log(), expected("summary.log"));
  }
  if (!unmade.empty()) GTEST_SKIP() << "links this file system does not make:" << unmade;
}

// The update datafile is never written over the archive that holds a
// listing either.
TEST(JsonReportRun, UpdateDatafileNeverWrittenOverAnArchiveHoldingAListing) {
  // Opening new.zip/new.dat reads a member of the archive, so the file to protect is new.zip, a
  // name that differs from the listing's own. The loading lines show that both listings were read
  // before the refusal.
  ExampleDir dir;
  const std::string zip = packOne(Packing::kZip, "new.dat", readFile(sourcePath("examples/new.dat")));
  writeFile(dir.path + "/new.zip", zip);
  RunResult r = runRomdelta({"-u", "new.zip", "old.dat", "new.zip/new.dat"}, dir.path);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + "Loading old.dat... 6 games (9 ROMs)\nLoading new.zip/new.dat... 6 games (10 ROMs)\n"
                             "Error opening new.zip for writing\n");
  EXPECT_EQ(dir.file("new.zip"), zip);
}

}  // namespace

namespace {

// Two packs of listings give one document for the whole run (the pack
// tests check it in full): the pairing, and the changed pair's document
// as a run on that pair alone writes it.
TEST(JsonReportRun, TwoPacksGiveOneDocument) {
  ScopedTempDir dir;
  for (const char* side : {"/old", "/new"}) {
    std::filesystem::create_directory(dir.path + side);
    // side begins with a slash, so it serves both paths: "/old" gives examples/old.dat and
    // old/a.dat. a.dat therefore differs between the packs, while b.dat is the same text on both
    // sides.
    writeFile(dir.path + side + "/a.dat", readFile(sourcePath(std::string("examples") + side + ".dat")));
    writeFile(dir.path + side + "/b.dat", readFile(sourcePath("examples/old.dat")));
  }
  RunResult r = runRomdelta({"-j", "r.json", "old", "new"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 2 listings of old with 2 listings of new...\n\nReport has been written to romdelta.log\n");
  const nlohmann::json doc = readJsonReport(dir.path + "/r.json");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["packs"]["listings"][0]["status"], "changed");
  EXPECT_EQ(doc["packs"]["listings"][1]["status"], "unchanged");
  ASSERT_EQ(doc["changed-listings"].size(), 1u);
  EXPECT_EQ(doc["changed-listings"][0]["key"], "a.dat");
  // The single run names its listings by the same paths from the same directory, since the
  // document records the file names and would otherwise differ. It writes to a.json; the log is
  // replaced, but nothing reads it here.
  EXPECT_EQ(runRomdelta({"-j", "a.json", "old/a.dat", "new/a.dat"}, dir.path).status, 0);
  EXPECT_EQ(doc["changed-listings"][0]["report"], readJsonReport(dir.path + "/a.json"));
  EXPECT_EQ(schemaFaults({dir.path + "/r.json"}), "");
}

}  // namespace
