// The built program on two hand-made packs, as folders and as ZIPs: a
// listing removed, added, changed, unchanged, a game moved between
// listings, keys with dates and versions under a top folder of each side,
// a pair made by header name, a key held twice, files that are not
// listings, a listing that fails to load; the log and the console derived
// by hand, each pair's part against a run on that pair alone in every
// mode, the same log on one thread, -u DIR, misuse, a pack without
// differences; -j: the pack document against the Listings section by
// hand, each listing's object against the document of a run on that pair
// alone, the same bytes on one thread, the schema and a second parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "json_report_checks.h"
#include "test_support.h"

namespace {

// Builds one clrmamepro game block with a single 16-byte ROM named after the game, so two games
// differ in content only by the CRC passed in. The name goes in without quotes, so it must hold no
// space; the description is quoted and may.
std::string game(const char* name, const char* description, const char* crc) {
  return std::string("game (\n\tname ") + name + "\n\tdescription \"" + description +
         "\"\n\trom ( name " + name + ".bin size 16 crc " + crc + " )\n)\n\n";
}

// The same header name stands in "Header Old.dat" and "Header New.dat". Their file names give
// different keys, so this shared name is what the expected pairing rests on.
const char* const kHeader = "clrmamepro (\n\tname \"Hdr\"\n\tversion 1\n)\n\n";

// Seven listings and one text file. APackWithoutDifferences picks entries 1 (Beta) and 6
// (readme.txt) by index, so new entries belong at the end, and a new listing changes the counts in
// console(), listingsSections() and packsMember().
const std::vector<Entry> kOldPack = {
    {"Pack 2020/Alpha (20200101).dat", game("a1", "Alpha One", "11111111") + game("mv", "Mover", "aaaaaaaa")},
    {"Pack 2020/Beta (v1.0).dat", game("b1", "Beta One", "22222222")},
    {"Pack 2020/Broken.dat", game("r1", "Broken One", "77777777")},
    {"Pack 2020/Dup (2020).dat", game("d0", "Dup Zero", "66666660")},
    {"Pack 2020/Dup (2021).dat", game("d0", "Dup Zero", "66666660")},
    {"Pack 2020/Gone.dat", game("g1", "Gone One", "33333333")},
    {"Pack 2020/readme.txt", "Listings of 2020.\n"},
    {"Pack 2020/sub/Header Old.dat", kHeader + game("h1", "Header One", "44444444")},
};

const std::vector<Entry> kNewPack = {
    {"Pack 2021/Alpha (20210101).dat", game("a1", "Alpha One", "11111111") + game("a2", "Alpha Two", "55555555")},
    {"Pack 2021/Beta (v1.1).dat", game("b1", "Beta One", "22222222")},
    {"Pack 2021/Broken.dat", "<datafile>\n<game name=\"r1\">\n</machine>\n</datafile>\n"},
    {"Pack 2021/Dup.dat", game("d", "Dup", "66666666")},
    {"Pack 2021/Gamma.dat", game("mv2", "Mover Two", "aaaaaaaa")},
    {"Pack 2021/notes.hsi", "<?xml version=\"1.0\"?>\n<hashfile>\n</hashfile>\n"},
    {"Pack 2021/sub/Header New.dat", kHeader + game("h1", "Header One", "44444445")},
};

void writePack(const std::string& root, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    const std::filesystem::path path = std::filesystem::path(root) / e.name;
    // Entry names carry folders such as "Pack 2020/sub", which must exist before the file is
    // written. For a bare name such as "x.dat" the parent is the root itself, so this also creates
    // the root.
    std::filesystem::create_directories(path.parent_path());
    writeFile(path.string(), e.content);
  }
}

// The log's sections before the parts, with the packs named OLD and NEW.
std::string listingsSections(const std::string& o, const std::string& n) {
  // o and n are the pack names as given on the command line, "old" or "old.zip", since the report
  // repeats them in its paths. The one unchanged listing is Beta; the two files passed over are
  // readme.txt and notes.hsi. The pair made by header goes under the new listing's key. The text
  // ends with a blank line, so the parts can be appended directly.
  return "---------------------------------- Listings -----------------------------------\n"
         "\n"
         "< Gone.dat (" + o + "/Pack 2020/Gone.dat)\n"
         "> Dup.dat (" + n + "/Pack 2021/Dup.dat)\n"
         "> Gamma.dat (" + n + "/Pack 2021/Gamma.dat)\n"
         "Alpha.dat: " + o + "/Pack 2020/Alpha (20200101).dat -> " + n + "/Pack 2021/Alpha (20210101).dat\n"
         "sub/Header New.dat: " + o + "/Pack 2020/sub/Header Old.dat -> " + n + "/Pack 2021/sub/Header New.dat\n"
         "1 listings unchanged\n"
         "2 files passed over\n"
         "Broken.dat: not compared, " + n + "/Pack 2021/Broken.dat could not be loaded\n"
         "Dup.dat (" + o + "/Pack 2020/Dup (2020).dat): not paired, 2 listings of the old pack have this key\n"
         "Dup.dat (" + o + "/Pack 2020/Dup (2021).dat): not paired, 2 listings of the old pack have this key\n"
         "\n"
         "--------------------------- Moved between listings ----------------------------\n"
         "\n"
         "< Alpha.dat/mv\n"
         "> Gamma.dat/mv2\n"
         "\n";
}

// Holds for a run without a mode option only; the other modes are checked against runs on the
// single pairs. The changed CRC of h1 puts it in two sections, one for the ROM it loses and one
// for the ROM it needs.
const std::string kSummaryParts =
    "==== Alpha.dat ====\n"
    "-------------------------------- Game removals --------------------------------\n"
    "\n"
    "< Mover [name: mv]\n"
    "\n"
    "------------------------------- Game additions --------------------------------\n"
    "\n"
    "> Alpha Two [name: a2]\n"
    "\n"
    "==== sub/Header New.dat ====\n"
    "-------------------- Games affected by set reorganisation ---------------------\n"
    "\n"
    "Header One [name: h1]\n"
    "Changes: ROM removals\n"
    "\n"
    "----------------------- Games requiring additional ROMs -----------------------\n"
    "\n"
    "Header One [name: h1]\n"
    "Changes: ROM additions\n"
    "\n";

std::string console(const std::string& o, const std::string& n) {
  // The counts 7 and 6 take in the listings that later fail or stay unpaired, but not the
  // passed-over files. Broken.dat is the one listing with a loading line. Two tests cut this text
  // at "\nReport" to put another ending there, so that wording must stay last.
  return kBanner + "Comparing 7 listings of " + o + " with 6 listings of " + n + "...\n" +
         "Loading " + n + "/Pack 2021/Broken.dat...\n" +
         "Error reading " + n + "/Pack 2021/Broken.dat: line 3: mismatched tag\n" +
         "\nReport has been written to romdelta.log\n";
}

// The part under "==== key ====", up to the next banner or the end.
std::string partOf(const std::string& log, const std::string& key) {
  const std::string banner = "==== " + key + " ====\n";
  const size_t at = log.find(banner);
  // A missing part gives this text rather than an empty string, so it cannot be taken for a part
  // that is there but empty.
  if (at == std::string::npos) return "(no part)";
  const size_t from = at + banner.size();
  // The search starts at the newline that ends the banner itself. If the next banner follows at
  // once, it is found at from - 1 and the length is next + 1 - from = 0, an empty part; a search
  // from `from` would run past it into the following part.
  const size_t next = log.find("\n==== ", from - 1);
  // The + 1 keeps the newline before the next banner, which closes this part's last line, so the
  // result can match a whole log byte for byte.
  return log.substr(from, next == std::string::npos ? std::string::npos : next + 1 - from);
}

// An empty list is the summary mode. In an entry with -d the mode option must come last, because
// modeWord() reads the last element.
const std::vector<std::vector<std::string>> kModes = {{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}, {"-d", "-s"}};

// Both lists are taken by value, so the shared entries of kModes stay unchanged. Options go before
// the names, and the second list may itself start with more options, as in {"-j", name, o, n}.
std::vector<std::string> with(std::vector<std::string> options, std::vector<std::string> names) {
  options.insert(options.end(), names.begin(), names.end());
  return options;
}

// Gives each test its own folder with both packs in it. Runs start in that folder, so "old" and
// "new.zip" work as relative names and romdelta.log lands there.
class PackRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writePack(dir.path + "/old", kOldPack);
    writePack(dir.path + "/new", kNewPack);
    // The ZIPs are made from the same entries as the folders, so the expected reports differ only
    // in the pack names.
    writeFile(dir.path + "/old.zip", pack(Packing::kZip, kOldPack));
    writeFile(dir.path + "/new.zip", pack(Packing::kZip, kNewPack));
  }
  // Reads the file anew at each call and so gives the report of the latest run in dir; a test that
  // needs an earlier one must copy it before running again.
  std::string log() const { return readText(dir.path + "/romdelta.log"); }
  ScopedTempDir dir;
};

TEST_F(PackRunTest, FoldersAndZipsGiveTheHandWrittenReport) {
  for (const char* suffix : {"", ".zip"}) {
    const std::string o = std::string("old") + suffix, n = std::string("new") + suffix;
    SCOPED_TRACE(o);
    RunResult r = runRomdelta({o, n}, dir.path);
    EXPECT_EQ(r.status, 1);  // the listing that failed to load
    EXPECT_EQ(r.out, console(o, n));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(log(), listingsSections(o, n) + kSummaryParts);
  }
}

TEST_F(PackRunTest, EveryPartIsTheLogOfARunOnItsPairAlone) {
  // The single-pair runs write their romdelta.log here, apart from the pack run's log in dir.
  ScopedTempDir single;
  for (const auto& mode : kModes) {
    SCOPED_TRACE(mode.empty() ? "summary" : mode[0]);
    RunResult r = runRomdelta(with(mode, {"old", "new"}), dir.path);
    ASSERT_EQ(r.status, 1);
    const std::string packLog = log();
    const std::string sections = listingsSections("old", "new");
    // The sections before the parts are expected to be the same in every mode. This is fatal
    // because the checks below rely on the parts starting right after them.
    ASSERT_EQ(packLog.substr(0, sections.size()), sections);
    const struct {
      const char* key;
      const char* oldName;
      const char* newName;
    } pairs[] = {{"Alpha.dat", "old/Pack 2020/Alpha (20200101).dat", "new/Pack 2021/Alpha (20210101).dat"},
                 {"sub/Header New.dat", "old/Pack 2020/sub/Header Old.dat", "new/Pack 2021/sub/Header New.dat"}};
    std::string parts;
    for (const auto& p : pairs) {
      // The names are absolute because this run starts in the other folder, where "old/..." would
      // not be found.
      RunResult alone = runRomdelta(with(mode, {dir.path + "/" + p.oldName, dir.path + "/" + p.newName}),
                                    single.path);
      ASSERT_EQ(alone.status, 0);
      const std::string aloneLog = readText(single.path + "/romdelta.log");
      EXPECT_EQ(partOf(packLog, p.key), aloneLog) << p.key;
      // Puts the expected tail together from the single logs, in the order of the pairs. Comparing
      // the whole log with it below also catches a surplus part, a wrong order or stray text,
      // which partOf() would not show.
      parts += std::string("==== ") + p.key + " ====\n" + aloneLog;
    }
    EXPECT_EQ(packLog, sections + parts);
    // One thread writes the same log.
    RunOptions oneThread;
    oneThread.refuse = "threads";
    // Uses the ZIPs, so this one run checks both the packing and the thread count. The parts can
    // be reused as they are, while the sections before them must name the ZIPs.
    RunResult r1 = runRomdelta(with(mode, {"old.zip", "new.zip"}), dir.path, oneThread);
    EXPECT_EQ(r1.status, 1);
    EXPECT_EQ(log(), listingsSections("old.zip", "new.zip") + parts);
  }
}

TEST_F(PackRunTest, UpdateFolderHoldsOneDatafilePerListingThatNeedsRoms) {
  // With two packs, -u names a folder. Its files are named by listing key, "Alpha.dat", while the
  // header text inside keeps the full file names with their dates.
  RunResult r = runRomdelta({"-s", "-u", "updates", "old", "new"}, dir.path);
  EXPECT_EQ(r.status, 1);
  // Written in binary, as -u writes for one pair.
  EXPECT_EQ(readFile(dir.path + "/updates/Alpha.dat"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n"
            "\t\t<name>Update from Alpha (20200101).dat to Alpha (20210101).dat</name>\n"
            "\t\t<description>ROMs needed to go from Alpha (20200101).dat to Alpha (20210101).dat</description>\n"
            "\t\t<author>Romdelta</author>\n\t</header>\n"
            "\t<game name=\"a2\">\n\t\t<description>Alpha Two</description>\n"
            "\t\t<rom name=\"a2.bin\" size=\"16\" crc=\"55555555\"/>\n\t</game>\n</datafile>\n");
  // The key's subfolder is kept in the output. The game h1 exists in both listings, but its ROM
  // now has the CRC 44444445, so it must be listed as needed.
  EXPECT_EQ(readFile(dir.path + "/updates/sub/Header New.dat"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n"
            "\t\t<name>Update from Header Old.dat to Header New.dat</name>\n"
            "\t\t<description>ROMs needed to go from Header Old.dat to Header New.dat</description>\n"
            "\t\t<author>Romdelta</author>\n\t</header>\n"
            "\t<game name=\"h1\">\n\t\t<description>Header One</description>\n"
            "\t\t<rom name=\"h1.bin\" size=\"16\" crc=\"44444445\"/>\n\t</game>\n</datafile>\n");
  std::vector<std::string> written;
  // Looks into subfolders too, since one of the two files lies in "sub". The count shows that the
  // added listings Dup and Gamma, the unchanged Beta and the failed Broken get no datafile.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path + "/updates"))
    if (e.is_regular_file()) written.push_back(e.path().filename().string());
  EXPECT_EQ(written.size(), 2u);
  // A file where the folder should be.
  writeFile(dir.path + "/taken", "x");
  RunResult refused = runRomdelta({"-u", "taken", "old", "new"}, dir.path);
  EXPECT_EQ(refused.status, 1);
  // There is no "Comparing" line in the expected text: the run must stop at the unusable folder
  // before it reports any comparison.
  EXPECT_EQ(refused.out, kBanner + "Error opening taken for writing\n");
}

TEST_F(PackRunTest, APackBesideOneListingIsMisuse) {
  writeFile(dir.path + "/romdelta.log", "an earlier report\n");
  const std::string listing = "new/Pack 2021/Gamma.dat";
  // Tries the pack on either side. The message names the pack first in both cases, so packName is
  // picked by content and not by position.
  for (const auto& names : std::vector<std::vector<std::string>>{{"old", listing}, {listing, "old.zip"}}) {
    RunResult r = runRomdelta(names, dir.path);
    EXPECT_EQ(r.status, 1);
    const std::string& packName = names[0] == listing ? names[1] : names[0];
    EXPECT_EQ(r.out, kBanner + "Error: " + packName + " is a pack of listings and " + listing +
                         " is one listing; give two packs or two listings\n");
  }
  // Misuse must be found before the log is opened for writing, or the earlier report would be
  // lost.
  EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "an earlier report\n");
}

// A compressed tar that cannot be read to its end may hold one listing or
// many: beside a pack it is read as a pack, and the run says why it cannot
// be read rather than calling it one listing.
TEST_F(PackRunTest, ATruncatedTarBesideAPackIsReportedNotMisuse) {
  // Half of the compressed bytes leaves the start of the archive in place but cuts off its end.
  const std::string whole = pack(Packing::kTarXz, kNewPack);
  writeFile(dir.path + "/broken.tar.xz", whole.substr(0, whole.size() / 2));
  writeFile(dir.path + "/romdelta.log", "an earlier report\n");
  for (const auto& names : std::vector<std::vector<std::string>>{{"old", "broken.tar.xz"}, {"broken.tar.xz", "old"}}) {
    RunResult r = runRomdelta(names, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "Error reading broken.tar.xz: truncated file\n");
  }
  EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "an earlier report\n");
}

TEST_F(PackRunTest, ALogThatCannotBeWrittenIsLeftEmpty) {
  writeFile(dir.path + "/romdelta.log", "an earlier report\n");
  RunOptions refused;
  refused.refuse = "log-writes";
  RunResult r = runRomdelta({"old", "new"}, dir.path, refused);
  EXPECT_EQ(r.status, 1);
  const std::string expected = console("old", "new");
  // The cut falls on the newline that makes the blank line before "Report", so the write error
  // follows the reading error directly.
  EXPECT_EQ(r.out, expected.substr(0, expected.find("\nReport")) + "Error writing romdelta.log\n");
  // Neither the earlier report nor a partial new one may remain after the failed write.
  EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "");
}

TEST_F(PackRunTest, APackWithoutDifferences) {
  // Side a has a top folder and a readme.txt, side b holds its listing at the root. The pair must
  // still be found by key, and the passed-over file must not count as a difference.
  writePack(dir.path + "/a", {kOldPack[1], kOldPack[6]});
  writePack(dir.path + "/b", {{"Beta (v1.1).dat", kNewPack[1].content}});
  writeFile(dir.path + "/romdelta.log", "an earlier report\n");
  RunResult r = runRomdelta({"-v", "a", "b"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 1 listings of a with 1 listings of b...\n\nNo differences found\n");
  // The earlier report is replaced by an empty log, so an old result cannot be mistaken for this
  // run's.
  EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "");
}

// The "packs" member of the hand-made packs named o and n, read from the
// Listings and Moved sections above.
nlohmann::json packsMember(const std::string& o, const std::string& n) {
  // A default-constructed value is JSON null; it is expected where an entry has no listing on one
  // side, no way of pairing or no reason.
  const nlohmann::json null;
  auto entry = [&](const char* key, nlohmann::json old, nlohmann::json neu, const char* status,
                   nlohmann::json by, nlohmann::json reason) {
    return nlohmann::json{{"key", key}, {"old", old}, {"new", neu}, {"status", status},
                          {"paired-by", by}, {"reason", reason}};
  };
  const std::string op = o + "/Pack 2020/", np = n + "/Pack 2021/";
  // The library reads a braced list as an object if every element is a two-item list starting with
  // a string, and otherwise as an array. That is why "moved" has one more level of braces: it is
  // an array holding one object. The entries stand in key order, with the two old Dup listings
  // before the new one, and Beta is named here though the log merely counts it.
  return {
      {"old", {{"path", o}, {"listings", 7}, {"passed-over", 1}}},
      {"new", {{"path", n}, {"listings", 6}, {"passed-over", 1}}},
      {"listings",
       {entry("Alpha.dat", op + "Alpha (20200101).dat", np + "Alpha (20210101).dat", "changed", "key", null),
        entry("Beta.dat", op + "Beta (v1.0).dat", np + "Beta (v1.1).dat", "unchanged", "key", null),
        entry("Broken.dat", op + "Broken.dat", np + "Broken.dat", "failed", "key",
              np + "Broken.dat could not be loaded"),
        entry("Dup.dat", op + "Dup (2020).dat", null, "not-paired", null,
              "2 listings of the old pack have this key"),
        entry("Dup.dat", op + "Dup (2021).dat", null, "not-paired", null,
              "2 listings of the old pack have this key"),
        entry("Dup.dat", null, np + "Dup.dat", "added", null, null),
        entry("Gamma.dat", null, np + "Gamma.dat", "added", null, null),
        entry("Gone.dat", op + "Gone.dat", null, "removed", null, null),
        entry("sub/Header New.dat", op + "sub/Header Old.dat", np + "sub/Header New.dat", "changed",
              "header-name", null)}},
      {"unchanged", 1},
      {"passed-over", 2},
      {"moved", {{{"old", {{"listing", "Alpha.dat"}, {"name", "mv"}}},
                  {"new", {{"listing", "Gamma.dat"}, {"name", "mv2"}}}}}}};
}

// Reads the last option, so {"-d", "-s"} gives "split". Any option not tested for falls through to
// "non-merged", so a new kind of mode needs its own case here.
const char* modeWord(const std::vector<std::string>& mode) {
  if (mode.empty()) return "summary";
  const std::string& m = mode.back();
  return m == "-v" ? "verbose" : m == "-m" ? "merged" : m == "-s" ? "split" : "non-merged";
}

TEST_F(PackRunTest, JsonReportHoldsThePackAndEachPairsOwnDocument) {
  ScopedTempDir single;
  // Collects the paths for a single schema check at the end, so the files must keep distinct names
  // and stay in place until then.
  std::vector<std::string> documents;
  for (const auto& mode : kModes) {
    SCOPED_TRACE(modeWord(mode));
    for (const char* suffix : {"", ".zip"}) {
      const std::string o = std::string("old") + suffix, n = std::string("new") + suffix;
      // Without the "-d" in the name, {"-s"} and {"-d", "-s"} would both write pack-split.json,
      // and the second would replace the first before the schema check.
      const std::string name = std::string("pack-") + modeWord(mode) + (mode.size() > 1 ? "-d" : "") +
                               suffix + ".json";
      RunResult r = runRomdelta(with(mode, {"-j", name, o, n}), dir.path);
      ASSERT_EQ(r.status, 1);  // the listing that failed to load
      // The hand-written parts cover the summary mode only.
      if (mode.empty()) {  // the console and log are those of a run without -j
        EXPECT_EQ(r.out, console(o, n));
        EXPECT_EQ(log(), listingsSections(o, n) + kSummaryParts);
      }
      documents.push_back(dir.path + "/" + name);
      const nlohmann::json doc = readJsonReport(documents.back());
      ASSERT_TRUE(doc.is_object());
      EXPECT_EQ(doc["tool"], "Romdelta");
      EXPECT_EQ(doc["format-version"], 1);
      EXPECT_EQ(doc["mode"], modeWord(mode));
      EXPECT_EQ(doc["packs"], packsMember(o, n));
      // True for ".zip", whose first character is not the terminating zero. The checks below need
      // the listings as separate files, so they run for the folders alone.
      if (*suffix) continue;
      // Each changed listing's object holds the document of a run on that pair alone.
      const struct {
        const char* key;
        const char* oldName;
        const char* newName;
      } pairs[] = {{"Alpha.dat", "old/Pack 2020/Alpha (20200101).dat", "new/Pack 2021/Alpha (20210101).dat"},
                   {"sub/Header New.dat", "old/Pack 2020/sub/Header Old.dat", "new/Pack 2021/sub/Header New.dat"}};
      // Fatal, because the loop below indexes both elements.
      ASSERT_EQ(doc["changed-listings"].size(), 2u);
      for (size_t i = 0; i < 2; ++i) {
        // The size of documents grows with each push, so the names stay distinct over all modes:
        // the first two are alone-1-0.json and alone-2-1.json.
        const std::string aloneName = single.path + "/alone-" + std::to_string(documents.size()) + "-" +
                                      std::to_string(i) + ".json";
        // Run from the pack's folder so that the listings' names are the pack's.
        RunResult alone = runRomdelta(with(mode, {"-j", aloneName, pairs[i].oldName, pairs[i].newName}), dir.path);
        ASSERT_EQ(alone.status, 0);
        documents.push_back(aloneName);
        EXPECT_EQ(doc["changed-listings"][i]["key"], pairs[i].key);
        EXPECT_EQ(doc["changed-listings"][i]["report"], readJsonReport(aloneName)) << pairs[i].key;
      }
      // One thread writes the same bytes.
      RunOptions oneThread;
      oneThread.refuse = "threads";
      // one.json is overwritten in each mode and therefore is not added to documents.
      RunResult r1 = runRomdelta(with(mode, {"-j", "one.json", o, n}), dir.path, oneThread);
      EXPECT_EQ(r1.status, 1);
      EXPECT_EQ(readFile(dir.path + "/one.json"), readFile(dir.path + "/" + name));
    }
  }
  // Placed after the loops, so a machine without the validator still runs every other check before
  // the test is marked as skipped.
  if (noJsonValidator()) GTEST_SKIP() << noJsonValidator() << ": read back by the JSON library only";
  EXPECT_EQ(jsonSchemaFaults(documents), "");
}

TEST_F(PackRunTest, JsonReportIsNeverWrittenOverAListingOrTheLog) {
  const std::string listing = "old/Pack 2020/Gone.dat";
  const std::string before = readFile(dir.path + "/" + listing);
  for (const std::string& target : {listing, std::string("romdelta.log"), std::string("old.zip")}) {
    SCOPED_TRACE(target);
    // When the target is old.zip, that ZIP must also be the old pack of the run; with the folder
    // as input it would be just another file.
    const std::string o = target == "old.zip" ? "old.zip" : "old";
    RunResult r = runRomdelta({"-j", target, o, "new"}, dir.path);
    // Broken.dat alone already makes the status 1, so the refusal shows in the console line and in
    // the untouched files, not here.
    EXPECT_EQ(r.status, 1);
    const std::string expected = console(o, "new");
    EXPECT_EQ(r.out, expected.substr(0, expected.find("\nReport")) + "Error opening " + target + " for writing\n");
    // The refused JSON report must not cost the log: it is still complete, also when it was itself
    // the target.
    EXPECT_EQ(log(), listingsSections(o, "new") + kSummaryParts);
  }
  EXPECT_EQ(readFile(dir.path + "/" + listing), before);
  // Packs the same entries again for comparison, which relies on pack() giving the same bytes each
  // time.
  EXPECT_EQ(readFile(dir.path + "/old.zip"), pack(Packing::kZip, kOldPack));
}

}  // namespace

namespace {

// With -d, a pair whose only differences are its disks is changed, as a
// run on that pair alone reports them: its part and its JSON object.
TEST(PackRunDisks, APairWithOnlyDiskChangesIsChanged) {
  ScopedTempDir dir;
  // The two listings differ in nothing but the disk's SHA1, so without -d there would be no ROM
  // difference to make the pair count as changed.
  auto listing = [](const char* sha1) {
    return std::string("<datafile><game name=\"g\"><description>G</description>"
                       "<rom name=\"r\" size=\"1\" crc=\"11111111\"/><disk name=\"d\" sha1=\"") +
           sha1 + "\"/></game></datafile>\n";
  };
  writePack(dir.path + "/a", {{"x.dat", listing("1111111111111111111111111111111111111111")}});
  writePack(dir.path + "/b", {{"x.dat", listing("2222222222222222222222222222222222222222")}});
  RunResult alone = runRomdelta({"-d", "-j", "x.json", "a/x.dat", "b/x.dat"}, dir.path);
  ASSERT_EQ(alone.status, 0);
  // Both runs write romdelta.log in the same folder, so this text must be saved before the pack
  // run replaces it.
  const std::string aloneLog = readText(dir.path + "/romdelta.log");
  // Guards the comparison below: if the single run reported nothing, two empty parts would agree
  // without proving anything.
  ASSERT_NE(aloneLog, "");
  RunResult r = runRomdelta({"-d", "-j", "r.json", "a", "b"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 1 listings of a with 1 listings of b...\n\nReport has been written to romdelta.log\n");
  // Compares the whole log. No game moved, so the "Moved between listings" section must be absent
  // and the part follows the Listings section directly.
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n"
            "\n"
            "x.dat: a/x.dat -> b/x.dat\n"
            "0 listings unchanged\n"
            "0 files passed over\n"
            "\n"
            "==== x.dat ====\n" + aloneLog);
  const nlohmann::json doc = readJsonReport(dir.path + "/r.json");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["packs"]["listings"][0]["status"], "changed");
  ASSERT_EQ(doc["changed-listings"].size(), 1u);
  // Both runs start in the same folder with relative names, so the listing names inside the two
  // documents can be equal too.
  EXPECT_EQ(doc["changed-listings"][0]["report"], readJsonReport(dir.path + "/x.json"));
}

}  // namespace
