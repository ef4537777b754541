// The update datafile on real listings: the pairs of the shared data folder
// (their XML forms, and the listinfo forms, which must give the same games),
// the benchmark generator's pair, and, in the optimised build, the two full
// MAME listings. The built program writes the datafile; this test reads it
// and both listings with a small scanner of its own (tags, attributes,
// entities: enough for these regular files, no XML reader) and checks:
//  - completeness: every CRC text of the new listing that no ROM of the old
//    listing has, other than 00000000 and empty, is in the datafile, unless
//    every ROM with that CRC text has a merge name and its parent (cloneof,
//    else romof) carries the same CRC text: such ROMs are taken from the
//    parent's set, which gains the ROM itself. Those ROMs are counted and
//    printed per pair;
//  - soundness: every datafile game is a game of the new listing, with its
//    description and parent, every ROM one of that game's ROMs, name, size,
//    CRC and merge name alike; no ROM with CRC 00000000 or none, no game
//    without ROMs, no game or ROM twice, games in byte order of their names;
//  - the datafile is well-formed (xmllint) and loads with the program's own
//    reader, with as many games and ROMs as the scanner found.
// Sizes are compared whole: a ROM of 128 MiB or more has a size text of nine
// characters or more, and the datafile must give it exactly (those ROMs are
// counted and printed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "child_process.h"
#include "listing/listing.h"
#include "test_support.h"

namespace {

struct ScannedRom {
  std::string name, merge, size, crc;
};

struct ScannedGame {
  std::string name, cloneof, romof, description;
  std::vector<ScannedRom> roms;
};

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const size_t semi = text.find(';', i);
    const std::string_view entity = text.substr(i + 1, semi - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.size() > 1 && entity[0] == '#' && entity[1] == 'x')
      appendUtf8(out, std::strtoul(std::string(entity.substr(2)).c_str(), nullptr, 16));
    else if (!entity.empty() && entity[0] == '#')
      appendUtf8(out, std::strtoul(std::string(entity.substr(1)).c_str(), nullptr, 10));
    else
      ADD_FAILURE() << "unknown entity &" << entity << ";";
    i = semi + 1;
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The attributes of the tag whose name ends at `at`, up to its ">".
std::map<std::string, std::string> attributes(const std::string& xml, size_t at) {
  std::map<std::string, std::string> result;
  while (true) {
    while (isBlank(xml[at])) ++at;
    if (xml[at] == '>' || xml[at] == '/') return result;
    const size_t eq = xml.find('=', at);
    std::string key = xml.substr(at, eq - at);
    while (!key.empty() && isBlank(key.back())) key.pop_back();
    at = eq + 1;
    while (isBlank(xml[at])) ++at;
    const char quote = xml[at];
    const size_t end = xml.find(quote, at + 1);
    result[key] = decode(std::string_view(xml).substr(at + 1, end - at - 1));
    at = end + 1;
  }
}

// The games of a datafile, a MAME listing or the generator's XML, in file
// order: <game> or <machine> elements with their <description> and <rom>s.
std::vector<ScannedGame> scan(const std::string& xml) {
  std::vector<ScannedGame> games;
  bool inGame = false;
  for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
    size_t end = at + 1;
    while (end < xml.size() && !isBlank(xml[end]) && xml[end] != '>' && xml[end] != '/') ++end;
    const std::string_view tag = std::string_view(xml).substr(at + 1, end - at - 1);
    if (tag == "game" || tag == "machine") {
      auto a = attributes(xml, end);
      games.push_back({a["name"], a["cloneof"], a["romof"], "", {}});
      inGame = xml[xml.find('>', end) - 1] != '/';
    } else if (tag.empty() && (xml.compare(at, 7, "</game>") == 0 || xml.compare(at, 10, "</machine>") == 0)) {
      inGame = false;
    } else if (inGame && tag == "rom") {
      auto a = attributes(xml, end);
      games.back().roms.push_back({a["name"], a["merge"], a["size"], a["crc"]});
    } else if (inGame && tag == "description") {
      const size_t from = xml.find('>', end) + 1;
      games.back().description = decode(std::string_view(xml).substr(from, xml.find('<', from) - from));
    }
  }
  return games;
}

bool wantedCrc(const std::string& crc) { return !crc.empty() && crc != "00000000"; }

std::string unpack(const std::string& from, const std::string& to) {
  EXPECT_TRUE(unpackCompressed(from, to)) << from;
  return to;
}

// Runs romdelta -u on the pair and returns the datafile's text.
std::string updateDatafile(const std::string& dir, const std::string& oldPath, const std::string& newPath,
                           const std::string& name) {
  RunResult r = runRomdelta({"-u", name, oldPath, newPath}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\nReport has been written to romdelta.log\n"), std::string::npos) << r.out;
  return readFile(dir + "/" + name);
}

// The datafile without its header, which names the listings.
std::string body(const std::string& datafile) { return datafile.substr(datafile.find("</header>")); }

struct Counts {
  size_t games = 0, roms = 0;
};

Counts loadedCounts(const std::string& path) {
  Dat dat;
  Counts counts;
  HeldLines console;  // the console lines, held and dropped
  holdLines(console);
  if (initDat(dat, path) == 0 && loadDat(dat, &console) == 0) {
    counts.games = static_cast<size_t>(dat.gameCount);
    counts.roms = static_cast<size_t>(dat.romCount);
  } else {
    ADD_FAILURE() << "the program's reader cannot load " << path;
  }
  freeDat(dat);
  return counts;
}

void checkDatafile(const std::string& label, const std::string& oldXml, const std::string& newXml,
                   const std::string& datafilePath) {
  const std::vector<ScannedGame> oldGames = scan(readFile(oldXml));
  const std::vector<ScannedGame> newGames = scan(readFile(newXml));
  const std::vector<ScannedGame> update = scan(readFile(datafilePath));
  ASSERT_GT(newGames.size(), 0u);

  std::set<std::string> oldCrcs;
  for (const ScannedGame& g : oldGames)
    for (const ScannedRom& r : g.roms) oldCrcs.insert(r.crc);
  std::map<std::string, const ScannedGame*> newByName;
  for (const ScannedGame& g : newGames) newByName.emplace(g.name, &g);
  std::set<std::string> updateCrcs;
  size_t updateRoms = 0, longSizes = 0;

  // Soundness.
  for (size_t i = 0; i < update.size(); ++i) {
    const ScannedGame& g = update[i];
    SCOPED_TRACE(g.name);
    if (i > 0) {
      EXPECT_LT(update[i - 1].name, g.name) << "games out of order, or twice";
    }
    EXPECT_FALSE(g.roms.empty());
    const auto found = newByName.find(g.name);
    ASSERT_NE(found, newByName.end()) << "not a game of the new listing";
    const ScannedGame& n = *found->second;
    EXPECT_EQ(g.description, n.description);
    EXPECT_EQ(g.cloneof, n.cloneof);
    EXPECT_EQ(g.romof, n.cloneof);
    std::set<std::pair<std::string, std::string>> seen;
    for (const ScannedRom& r : g.roms) {
      ++updateRoms;
      EXPECT_TRUE(wantedCrc(r.crc)) << r.name;
      EXPECT_TRUE(seen.insert({r.name, r.crc}).second) << "ROM twice: " << r.name;
      updateCrcs.insert(r.crc);
      const auto same = std::find_if(n.roms.begin(), n.roms.end(), [&](const ScannedRom& x) {
        return x.name == r.name && x.crc == r.crc && x.merge == r.merge && x.size == r.size;
      });
      EXPECT_NE(same, n.roms.end()) << "not a ROM of the new game: " << r.name << " " << r.crc;
      if (same != n.roms.end() && same->size.size() > 8) ++longSizes;
    }
  }

  // Completeness.
  std::map<std::string, std::vector<std::pair<const ScannedGame*, const ScannedRom*>>> newOnly;
  for (const ScannedGame& g : newGames)
    for (const ScannedRom& r : g.roms)
      if (wantedCrc(r.crc) && !oldCrcs.count(r.crc)) newOnly[r.crc].push_back({&g, &r});
  size_t mergedOnlyRoms = 0, mergedOnlyCrcs = 0, mergedOnlyLeftOut = 0, missing = 0;
  for (const auto& [crc, holders] : newOnly) {
    const bool mergedOnly = std::all_of(holders.begin(), holders.end(), [&](const auto& h) {
      if (h.second->merge.empty()) return false;
      const std::string& parentName = h.first->cloneof.empty() ? h.first->romof : h.first->cloneof;
      const auto parent = newByName.find(parentName);
      if (parentName.empty() || parent == newByName.end()) return false;
      const std::vector<ScannedRom>& roms = parent->second->roms;
      return std::any_of(roms.begin(), roms.end(), [&](const ScannedRom& p) { return p.crc == crc; });
    });
    if (mergedOnly) {
      ++mergedOnlyCrcs;
      mergedOnlyRoms += holders.size();
    }
    if (updateCrcs.count(crc)) continue;
    if (mergedOnly) {
      ++mergedOnlyLeftOut;
      continue;
    }
    if (++missing <= 10)
      ADD_FAILURE() << "CRC " << crc << " of " << holders[0].first->name << "/" << holders[0].second->name
                    << " is missing from the datafile";
  }
  EXPECT_EQ(missing, 0u);

  const Counts loaded = loadedCounts(datafilePath);
  EXPECT_EQ(loaded.games, update.size());
  EXPECT_EQ(loaded.roms, updateRoms);
  // A second parser's verdict, where there is one (not on Windows).
  if (const std::string xmllint = findOnPath("xmllint"); !xmllint.empty()) {
    EXPECT_EQ(runProgram(xmllint, {"--noout", datafilePath}, datafilePath + ".lint"), 0)
        << readFile(datafilePath + ".lint.err");
  }

  std::printf("[ update datafile ] %s: %zu games, %zu ROMs; %zu CRC texts new, of which %zu only on "
              "%zu ROMs with a merge name whose parent has the CRC (%zu of them not in the datafile); "
              "sizes over 8 characters: %zu\n",
              label.c_str(), update.size(), updateRoms, newOnly.size(), mergedOnlyCrcs, mergedOnlyRoms,
              mergedOnlyLeftOut, longSizes);
}

const char* kRealPairs[] = {"neogeo-consec-2022-05", "neogeo-year-2020-2021", "msx1-consec-2021-11"};

class UpdateDatafileRealPair : public testing::TestWithParam<const char*> {};

TEST_P(UpdateDatafileRealPair, CompleteAndSound) {
  const std::string shared = sharedDataDir();
  if (shared.empty()) GTEST_SKIP() << "no shared data folder beside the checkout (../shared/data/real)";
  ScopedTempDir dir;
  const std::string folder = shared + "/" + GetParam();
  for (const char* file : {"old.dat", "new.dat", "old.xml", "new.xml"})
    unpack(folder + "/" + file + ".xz", dir.path + "/" + file);
  const std::string fromXml = updateDatafile(dir.path, "old.xml", "new.xml", "xml-update.dat");
  const std::string fromListinfo = updateDatafile(dir.path, "old.dat", "new.dat", "dat-update.dat");
  EXPECT_TRUE(body(fromXml) == body(fromListinfo)) << "the two forms of the pair give other datafiles";
  checkDatafile(GetParam(), dir.path + "/old.xml", dir.path + "/new.xml", dir.path + "/xml-update.dat");
}

INSTANTIATE_TEST_SUITE_P(Pairs, UpdateDatafileRealPair, testing::ValuesIn(kRealPairs),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
constexpr const char* kGeneratedGames = "8000";
#else
constexpr bool kSanitized = false;
constexpr const char* kGeneratedGames = "48000";
#endif

TEST(UpdateDatafileGeneratedPair, CompleteAndSound) {
#ifdef ROMDELTA_GEN_EXE
  ScopedTempDir dir;
  ASSERT_EQ(runProgram(ROMDELTA_GEN_EXE,
                       {"--xml", "--games", kGeneratedGames, "--seed", "1", "--out-old", dir.path + "/old.xml",
                        "--out-new", dir.path + "/new.xml"},
                       dir.path + "/gen.out"),
            0);
  updateDatafile(dir.path, "old.xml", "new.xml", "update.dat");
  checkDatafile(std::string("generated, ") + kGeneratedGames + " games", dir.path + "/old.xml",
                dir.path + "/new.xml", dir.path + "/update.dat");
#else
  GTEST_SKIP() << "the benchmark tools are not built (ROMDELTA_BENCH off)";
#endif
}

TEST(UpdateDatafileMamePair, CompleteAndSound) {
  if (kSanitized) GTEST_SKIP() << "the full MAME listings are checked in the optimised build only";
  const std::string real = sharedDataDir();
  if (real.empty()) GTEST_SKIP() << "no shared data folder beside the checkout";
  const std::string mame = real + "/../mame";
  ScopedTempDir dir;
  unpack(mame + "/mame-0.228.xml.xz", dir.path + "/mame-0.228.xml");
  unpack(mame + "/mame-0.251.xml.xz", dir.path + "/mame-0.251.xml");
  updateDatafile(dir.path, "mame-0.228.xml", "mame-0.251.xml", "update.dat");
  checkDatafile("MAME 0.228 to 0.251", dir.path + "/mame-0.228.xml", dir.path + "/mame-0.251.xml",
                dir.path + "/update.dat");
}

}  // namespace
