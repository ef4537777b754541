// Real listing pairs (the shared data folder beside the checkout), run
// through the built program in every mode: each run ends with status 0 and
// both counts lines right, its JSON report (-j) agrees with its log and is
// valid against the schema, and each listing compared with itself finds no
// differences and leaves an empty log.
//
// The counts are those of the data's own table, checked against the
// decompressed listings with grep while this test was written: closing
// lines and ROM statements, less one game and three ROMs for the one
// "neogeo" set of each Neo Geo listing. The MSX listings hold ROM names in
// double quotes, the Neo Geo ones games of over 40 ROMs.
//
// The two full MAME listings (XML of two releases) are decompressed once
// and compared in every mode (the sanitizer build, many times slower, runs
// the verbose mode only): status 0 and both counts lines, and then the
// report is checked against the listings as this test reads them itself,
// with a plain scan of the XML that keeps each machine's name and CRC
// texts. Every "<" old game line directly followed by a ">" new game line
// of another name is a rename, and the two games must share a non-empty
// CRC text; every new game without any CRC whose name the old listing
// lacks must be listed as an addition in the summary reports (and in no
// set-type report: it has no ZIP), and in the summary reports every
// old game without any CRC whose name is gone as a removal. Their counts
// were taken with a Python XML parser while this test was written: every
// <machine> under the root and every <rom> in it, less one game and three
// ROMs for the "neogeo" machine. Both listings are UTF-8 and so is every
// report of them: no description cut splits a character. The added
// machine j_sup2p, "Super 2p Shuffle (Mdm) (SRU) (2p Stake, " (40 bytes)
// and then a pound sign of two bytes, is shown in every mode with those 40
// bytes alone (a cut at 41 would keep the sign's first byte). Each run
// writes its JSON report too, which must agree with its log and be valid
// against the schema.
//
// Each mode runs again with -d, and the disks are checked against the
// scan too, which keeps each machine's <disk> elements (name, sha1, merge):
// the log up to the CHD section is the log without -d; the games the CHD
// section shows under one name (the same old and new name) are exactly
// the games present under the same name in both listings whose disks
// differ (as lists of name, SHA1 and merge name), but for games the
// comparison paired with another game by their ROMs; and where disk lines
// are shown (-v and the set types) an entry's "<" lines are its old disks
// that the new game does not have alike, its ">" lines the new disks the
// old game does not have. The update datafile of the -v run with -d lists
// exactly the SHA1s the new listing has and the old one lacks. These runs
// write their JSON reports too, which must agree with their logs, the CHD
// section included, and be valid against the schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive_maker.h"
#include "json_report_checks.h"
#include "chd_log_checks.h"
#include "report/utf8_sequence.h"
#include "report_lines.h"
#include "test_support.h"

namespace {

struct Listing {
  const char* file;  // in the pair's folder, xz-compressed
  int games;         // as the counts line shows them
  int roms;
};

struct Pair {
  const char* folder;
  Listing oldListing;
  Listing newListing;
};

// Names the pair in test output.
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.folder; }

const Pair kPairs[] = {
    {"neogeo-consec-2022-05", {"old.dat.xz", 450, 22513}, {"new.dat.xz", 450, 22513}},
    {"neogeo-year-2020-2021", {"old.dat.xz", 384, 19149}, {"new.dat.xz", 425, 21276}},
    {"msx1-consec-2021-11", {"old.dat.xz", 1450, 5820}, {"new.dat.xz", 1464, 5872}},
};

const std::vector<std::string> kModes[] = {{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};

std::string countsLine(const std::string& path, const Listing& listing) {
  return "Loading " + path + "... " + std::to_string(listing.games) + " games (" +
         std::to_string(listing.roms) + " ROMs)\n";
}

// Decompresses folder/file into dir and returns the listing's path.
std::string unpack(const std::string& folder, const char* file, const std::string& dir) {
  std::string out = dir + "/" + std::string(file).substr(0, std::string(file).size() - 3);
  EXPECT_TRUE(unpackCompressed(folder + "/" + file, out)) << folder << "/" << file;
  return out;
}

std::string modeName(const std::vector<std::string>& mode) {
  return mode.empty() ? "summary" : mode[0];
}

class RealData : public testing::TestWithParam<Pair> {};

TEST_P(RealData, EveryModeAndEachListingWithItself) {
  const std::string shared = sharedDataDir();
  if (shared.empty()) GTEST_SKIP() << "no shared data folder beside the checkout (../shared/data/real)";
  {
    const Pair& pair = GetParam();
    ScopedTempDir dir;
    const std::string folder = shared + "/" + pair.folder;
    const std::string oldPath = unpack(folder, pair.oldListing.file, dir.path);
    const std::string newPath = unpack(folder, pair.newListing.file, dir.path);
    const std::string oldCounts = countsLine(oldPath, pair.oldListing);
    const std::string newCounts = countsLine(newPath, pair.newListing);
    std::vector<std::string> documents;
    for (const std::vector<std::string>& mode : kModes) {
      SCOPED_TRACE(modeName(mode));
      std::vector<std::string> args = mode;
      const std::string document = dir.path + "/" + modeName(mode) + ".json";
      args.push_back("-j");
      args.push_back(document);
      args.push_back(oldPath);
      args.push_back(newPath);
      RunResult run = runRomdelta(args, dir.path);
      EXPECT_EQ(run.status, 0);
      EXPECT_NE(run.out.find(oldCounts + newCounts + "\nReport has been written to romdelta.log\n"),
                std::string::npos)
          << run.out;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(logJsonDisagreement(readText(dir.path + "/romdelta.log"), run.out,
                                    readJsonReport(document), mode),
                "");
      documents.push_back(document);

      for (const std::string* same : {&oldPath, &newPath}) {
        SCOPED_TRACE(*same + " with itself");
        const std::string& counts = same == &oldPath ? oldCounts : newCounts;
        args = mode;
        args.push_back(*same);
        args.push_back(*same);
        run = runRomdelta(args, dir.path);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(counts + counts + "\nNo differences found\n"), std::string::npos)
            << run.out;
        EXPECT_EQ(readFile(dir.path + "/romdelta.log"), "");
      }
    }
    if (!noJsonValidator()) {
      EXPECT_EQ(jsonSchemaFaults(documents), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, RealData, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<Pair>& info) {
                           std::string name = info.param.folder;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace

namespace {

// A listing as this test reads it: each machine's non-empty CRC texts.
using CrcsByGame = std::map<std::string, std::set<std::string>, std::less<>>;
using chd_checks::DisksByGame;

// The value of attribute `key` in the start tag `tag`, or "".
std::string_view attribute(std::string_view tag, std::string_view key) {
  std::string needle(" ");
  needle.append(key).append("=\"");
  size_t at = tag.find(needle);
  if (at == std::string_view::npos) return {};
  at += needle.size();
  return tag.substr(at, tag.find('"', at) - at);
}

// Reads the machines of a MAME XML listing and counts them and their ROMs.
// MAME writes every machine as <machine name="..." ...> ... </machine>
// directly under the root and its ROMs as <rom .../> inside it; names and
// CRC texts need no entity decoding.
CrcsByGame readMachines(const std::string& xml, int& machines, int& roms, DisksByGame* disks = nullptr) {
  CrcsByGame games;
  machines = roms = 0;
  size_t at = xml.find("<mame");
  while ((at = xml.find("<machine ", at)) != std::string::npos) {
    const size_t tagEnd = xml.find('>', at);
    std::string_view tag(xml.data() + at, tagEnd - at);
    std::set<std::string>& crcs = games[std::string(attribute(tag, "name"))];
    ++machines;
    const size_t end = tag.back() == '/' ? tagEnd : xml.find("</machine>", tagEnd);
    std::string_view body(xml.data() + tagEnd, end - tagEnd);
    for (size_t r = 0; (r = body.find("<rom ", r)) != std::string_view::npos; ++r) {
      ++roms;
      std::string_view crc = attribute(body.substr(r, body.find('>', r) - r), "crc");
      if (!crc.empty()) crcs.insert(std::string(crc));
    }
    for (size_t d = 0; disks && (d = body.find("<disk ", d)) != std::string_view::npos; ++d) {
      std::string_view diskTag = body.substr(d, body.find('>', d) - d);
      std::string line = "disk ( name " + std::string(attribute(diskTag, "name"));
      if (!attribute(diskTag, "merge").empty()) line += " merge " + std::string(attribute(diskTag, "merge"));
      if (!attribute(diskTag, "sha1").empty()) line += " sha1 " + std::string(attribute(diskTag, "sha1"));
      (*disks)[std::string(attribute(tag, "name"))].insert(line + " )");
    }
    at = end;
  }
  return games;
}

bool shareCrc(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& crc : a)
    if (b.count(crc)) return true;
  return false;
}

// The names of the games listed in the report section of this title.
std::set<std::string> gamesOfSection(const std::vector<std::string>& lines,
                                     const std::string& title) {
  std::set<std::string> names;
  bool inSection = false;
  for (const std::string& line : lines) {
    if (line.starts_with("---") && line.ends_with("---")) {
      inSection = line.find(" " + title + " ") != std::string::npos;
    } else if (inSection && isGameLine(line)) {
      names.insert(gameName(line));
    }
  }
  return names;
}

struct MameListing {
  const char* file;  // in data/mame, xz-compressed
  int games;         // as the counts line shows them
  int roms;
};

const MameListing kMameOld = {"mame-0.228.xml.xz", 43151, 322870};
const MameListing kMameNew = {"mame-0.251.xml.xz", 45293, 336501};

#if defined(__SANITIZE_ADDRESS__)
const std::vector<std::string> kMameModes[] = {{"-v"}};
#else
const std::vector<std::string> kMameModes[] = {{}, {"-v"}, {"-m"}, {"-s"}, {"-n"}};
#endif

TEST(RealMameData, EveryModeRenamesShareACrc) {
  const std::string folder = sourcePath("../shared/data/mame");
  if (!fileExists(folder + "/" + kMameOld.file) || !fileExists(folder + "/" + kMameNew.file))
    GTEST_SKIP() << "no MAME listings beside the checkout (../shared/data/mame)";
  ScopedTempDir dir;
  const std::string oldPath = unpack(folder, kMameOld.file, dir.path);
  const std::string newPath = unpack(folder, kMameNew.file, dir.path);
  ASSERT_FALSE(HasFailure());
  int machines = 0, roms = 0;
  DisksByGame oldDisks, newDisks;
  const CrcsByGame oldGames = readMachines(readFile(oldPath), machines, roms, &oldDisks);
  ASSERT_EQ(machines - 1, kMameOld.games);
  ASSERT_EQ(roms - 3, kMameOld.roms);
  const CrcsByGame newGames = readMachines(readFile(newPath), machines, roms, &newDisks);
  ASSERT_EQ(machines - 1, kMameNew.games);
  ASSERT_EQ(roms - 3, kMameNew.roms);
  std::set<std::string> crclessGone, crclessNew;
  for (const auto& [name, crcs] : oldGames)
    if (crcs.empty() && !newGames.count(name)) crclessGone.insert(name);
  for (const auto& [name, crcs] : newGames)
    if (crcs.empty() && !oldGames.count(name)) crclessNew.insert(name);
  ASSERT_FALSE(crclessGone.empty());
  ASSERT_FALSE(crclessNew.empty());

  const std::string counts =
      countsLine(oldPath, {kMameOld.file, kMameOld.games, kMameOld.roms}) +
      countsLine(newPath, {kMameNew.file, kMameNew.games, kMameNew.roms});
  std::vector<std::string> documents;
  std::set<std::string> common;  // machines of the same name in both
  for (const auto& [name, crcs] : oldGames)
    if (newGames.count(name)) common.insert(name);
  std::set<std::string> renamed;  // games paired by ROMs under another name, from the summary logs
  for (const std::vector<std::string>& mode : kMameModes) {
    SCOPED_TRACE(modeName(mode));
    std::vector<std::string> args = mode;
    const std::string document = dir.path + "/" + modeName(mode) + ".json";
    args.push_back("-j");
    args.push_back(document);
    args.push_back(oldPath);
    args.push_back(newPath);
    RunResult run = runRomdelta(args, dir.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(counts + "\nReport has been written to romdelta.log\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
    const std::string log = readText(dir.path + "/romdelta.log");
    EXPECT_TRUE(isValidUtf8(log)) << "a report of two UTF-8 listings that is not UTF-8";
    EXPECT_EQ(logJsonDisagreement(log, run.out, readJsonReport(document), mode), "");
    documents.push_back(document);
    const std::vector<std::string> lines = linesOf(log);

    int renames = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (!lines[i].starts_with("< ") || !isGameLine(lines[i]) ||
          !lines[i + 1].starts_with("> ") || !isGameLine(lines[i + 1]))
        continue;
      const std::string oldName = gameName(lines[i]), newName = gameName(lines[i + 1]);
      if (oldName == newName) continue;
      ++renames;
      auto oldGame = oldGames.find(oldName);
      auto newGame = newGames.find(newName);
      ASSERT_NE(oldGame, oldGames.end()) << lines[i];
      ASSERT_NE(newGame, newGames.end()) << lines[i + 1];
      EXPECT_TRUE(shareCrc(oldGame->second, newGame->second))
          << "paired without a common CRC:\n" << lines[i] << "\n" << lines[i + 1];
    }

    const bool summary = mode.empty() || mode[0] == "-v";
    const std::string sup2p =
        std::string(summary ? "> " : "") + "Super 2p Shuffle (Mdm) (SRU) (2p Stake,  [name: j_sup2p]";
    EXPECT_NE(std::find(lines.begin(), lines.end(), sup2p), lines.end()) << sup2p;
    const std::set<std::string> added =
        gamesOfSection(lines, summary ? "Game additions" : "Game additions (new ROMs required)");
    // A set type names ZIPs: a new game without any CRC has none.
    for (const std::string& name : crclessNew)
      EXPECT_EQ(added.count(name), summary ? 1u : 0u)
          << name << " (no CRC, new name): " << (summary ? "not listed as added" : "named in a set type");
    if (summary) {
      EXPECT_GT(renames, 0);
      const std::set<std::string> removed = gamesOfSection(lines, "Game removals");
      for (const std::string& name : crclessGone)
        EXPECT_TRUE(removed.count(name)) << name << " (no CRC, name gone) not listed as removed";
    }

    // The same mode with -d (and, for -v, the update datafile).
    const std::string plainLog = readText(dir.path + "/romdelta.log");
    if (summary) chd_checks::addRenamed(lines, renamed);
    std::vector<std::string> diskArgs = mode;
    diskArgs.push_back("-d");
    const bool withUpdate = !mode.empty() && mode[0] == "-v";
    if (withUpdate) diskArgs.insert(diskArgs.end(), {"-u", "update.dat"});
    const std::string diskDocument = dir.path + "/disks-" + modeName(mode) + ".json";
    diskArgs.insert(diskArgs.end(), {"-j", diskDocument});
    diskArgs.push_back(oldPath);
    diskArgs.push_back(newPath);
    run = runRomdelta(diskArgs, dir.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(counts + "\nReport has been written to romdelta.log\n"), std::string::npos)
        << run.out;
    const std::string diskLog = readText(dir.path + "/romdelta.log");
    EXPECT_EQ(diskLog.compare(0, plainLog.size(), plainLog), 0) << "the log without -d is not its start";
    EXPECT_GT(diskLog.size(), plainLog.size()) << "no CHD section";
    chd_checks::checkChdSection(linesOf(diskLog.substr(plainLog.size())), !mode.empty(), oldDisks,
                                newDisks, common, renamed);
    EXPECT_EQ(logJsonDisagreement(diskLog, run.out, readJsonReport(diskDocument), mode), "");
    documents.push_back(diskDocument);
    if (withUpdate) {
      std::set<std::string> listed, expected;
      const std::string update = readFile(dir.path + "/update.dat");
      for (size_t at = 0; (at = update.find("<disk ", at)) != std::string::npos; ++at)
        listed.insert(std::string(attribute(update.substr(at, update.find('>', at) - at), "sha1")));
      const std::set<std::string> before = chd_checks::sha1sOf(oldDisks);
      for (const std::string& sha1 : chd_checks::sha1sOf(newDisks))
        if (!before.count(sha1)) expected.insert(sha1);
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(listed, expected);
    }
  }
  if (!noJsonValidator()) {
    EXPECT_EQ(jsonSchemaFaults(documents), "");
  }
}

}  // namespace
