// The report for a collection (-c) on the two MAME releases: for every
// mode (summary, -v, -m, -s, -n, -n --separate-bios, -f), the report cut
// to a collection equals the full report with the lines of the sets the
// collection lacks removed by this test's own filter of the full report's
// text.
//
// The listings are loaded once, in this process, and compared once; the
// collection is a folder of every eleventh set of 0.228 (3,923), as
// NAME.zip, NAME.7z, NAME.ZIP and folders NAME in turn (empty files: only
// names count), beside entries that name no set (a readme, NAME.rar, a
// ".zip" without a name). It is read as the program reads it
// (readCollection), and each mode's report written as the program writes
// it: in full, and through the one cut before the writers (shownChanges).
//
// The test's filter, from the rules alone:
//  - a summary entry (its lines up to the blank line; in the removals and
//    additions one line) is kept when the collection holds its old game's
//    name or its old parent's (the first game line's "[name: N - parent:
//    P]"), and always under "Game additions"; a section left without
//    entries goes;
//  - a rebuild line "... [rebuild N.zip]" is kept when the ZIP it is
//    rebuilt from is held: N itself, or, when the old listing has no set
//    N, the old name of the game renamed to N (the summary's "<" and ">"
//    lines); with merged sets N or the old parent of that set;
//  - a line of "Games requiring new/fixed ROMs" is kept when its set is
//    held (with merged sets its parent's), when the old game beside it in
//    the summary's "Games requiring additional ROMs" is held (merged: its
//    parent), or, with the non-merged types, when a held set's ZIP holds
//    that game's ROMs: the test follows each held set's romof chain (not
//    past a BIOS set with --separate-bios) and with -f its devices, through
//    the devices' own, over the old listing's records;
//  - "Game additions (new ROMs required)" stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/collection_folders.h"
#include "app/run_comparison.h"
#include "archive_maker.h"
#include "compare/compare.h"
#include "listing/listing.h"
#include "rename/folder_state.h"
#include "report/collection_filter.h"
#include "test_support.h"

namespace {

// What the report writes, as text.
template <typename Write>
std::string written(const Write& write) {
  FILE* f = std::tmpfile();
  if (!f) return "(no scratch file)";
  write(f);
  std::fflush(f);
  std::string text;
  std::rewind(f);
  char block[1 << 16];
  for (size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, got);
  std::fclose(f);
  return text;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The first line where two reports differ, as "line N: A | B"; "" when
// they are equal (the reports run to thousands of lines: the first
// difference tells more than both texts).
std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const std::vector<std::string> x = linesOf(a), y = linesOf(b);
  size_t i = 0;
  while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
  return "line " + std::to_string(i + 1) + ": " + (i < x.size() ? x[i] : "(end)") + " | " +
         (i < y.size() ? y[i] : "(end)");
}

bool isHeader(const std::string& line) { return line.size() == 79 && line.compare(0, 3, "---") == 0; }

struct GameLine {
  char side = ' ';  // '<', '>' or ' '
  std::string name, parent;
};

GameLine parseGameLine(const std::string& line) {
  GameLine g;
  if (line.size() > 2 && (line[0] == '<' || line[0] == '>') && line[1] == ' ') g.side = line[0];
  const size_t at = line.rfind(" [name: ");
  if (at == std::string::npos) return g;
  const std::string inside = line.substr(at + 8, line.size() - at - 9);
  const size_t dash = inside.find(" - parent: ");
  g.name = inside.substr(0, dash);
  g.parent = dash == std::string::npos ? g.name : inside.substr(dash + 11);
  return g;
}

struct Section {
  std::string header;
  std::vector<std::vector<std::string>> entries;  // summary: blocks; set types: one line each
};

// The sections of a report: each header, then its blocks up to blank lines.
std::vector<Section> sectionsOf(const std::string& text) {
  std::vector<Section> sections;
  std::vector<std::string> block;
  for (const std::string& line : linesOf(text)) {
    if (isHeader(line)) {
      sections.push_back({line, {}});
      continue;
    }
    if (line.empty()) {
      if (!block.empty()) sections.back().entries.push_back(block);
      block.clear();
      continue;
    }
    block.push_back(line);
  }
  return sections;
}

// One line per entry in the set-type sections and in the summary's
// removals and additions, which end with one blank line; a block per entry
// elsewhere, each followed by a blank line.
bool linePerEntry(const Section& s, bool setType) {
  return setType || s.header.find(" Game removals ") != std::string::npos ||
         s.header.find(" Game additions ") != std::string::npos;
}

std::vector<Section> entriesOf(const std::string& text, bool setType) {
  std::vector<Section> sections;
  for (const Section& s : sectionsOf(text)) {
    if (!linePerEntry(s, setType)) {
      sections.push_back(s);
      continue;
    }
    Section split{s.header, {}};
    for (const std::vector<std::string>& block : s.entries)
      for (const std::string& line : block) split.entries.push_back({line});
    sections.push_back(split);
  }
  return sections;
}

std::string joined(const std::vector<Section>& sections, bool setType) {
  std::string text;
  for (const Section& s : sections) {
    if (s.entries.empty()) continue;
    text += s.header + "\n\n";
    const bool lines = linePerEntry(s, setType);
    for (const std::vector<std::string>& e : s.entries) {
      for (const std::string& line : e) text += line + "\n";
      if (!lines) text += "\n";
    }
    if (lines) text += "\n";
  }
  return text;
}

bool titled(const Section& s, const char* title) { return s.header.find(title) != std::string::npos; }

struct Rules {
  std::set<std::string> held;
  std::map<std::string, std::vector<GameLine>> oldOfNew;  // new name -> old games with new ROMs
  std::map<std::string, std::string> oldParent;           // old name -> old parent
  std::map<std::string, std::vector<std::string>> renamedFrom;  // new name -> old names
  std::set<std::string> needed;                           // of the mode: sets a held ZIP holds ROMs of
};

std::string summaryFiltered(const std::string& full, const Rules& r) {
  std::vector<Section> sections = entriesOf(full, false);
  for (Section& s : sections) {
    if (titled(s, " Game additions ")) continue;
    std::erase_if(s.entries, [&](const std::vector<std::string>& block) {
      const GameLine g = parseGameLine(block[0]);
      return !r.held.count(g.name) && !r.held.count(g.parent);
    });
  }
  return joined(sections, false);
}

std::string setTypeFiltered(const std::string& full, const Rules& r, SetType setType) {
  std::vector<Section> sections = entriesOf(full, true);
  const auto held = [&](const std::string& set) { return r.held.count(set) != 0; };
  for (Section& s : sections) {
    if (titled(s, "just rebuild the ZIPs")) {
      std::erase_if(s.entries, [&](const std::vector<std::string>& e) {
        const size_t at = e[0].rfind(" [rebuild ");
        const std::string zip = e[0].substr(at + 10, e[0].size() - at - 15);
        // Rebuilt from itself, or when the old listing has no set of its
        // name the renamed set's old ZIP; in merged sets its old parent's.
        std::vector<std::string> from = {zip};
        if (const auto renamed = r.renamedFrom.find(zip); renamed != r.renamedFrom.end() && !r.oldParent.count(zip))
          from.insert(from.end(), renamed->second.begin(), renamed->second.end());
        for (const std::string& f : from) {
          const auto parent = r.oldParent.find(f);
          if (setType != SET_MERGED ? held(f) : held(zip) || (parent != r.oldParent.end() && held(parent->second)))
            return false;
        }
        return true;
      });
    } else if (titled(s, "Games requiring new/fixed ROMs")) {
      std::erase_if(s.entries, [&](const std::vector<std::string>& e) {
        const GameLine shown = parseGameLine(e[0]);
        if (held(shown.name) || (setType == SET_MERGED && held(shown.parent))) return false;
        const auto olds = r.oldOfNew.find(shown.name);
        if (olds == r.oldOfNew.end()) return true;
        for (const GameLine& old : olds->second)
          if (held(old.name) || (setType == SET_MERGED && held(old.parent)) || r.needed.count(old.name))
            return false;
        return true;
      });
    }
  }
  return joined(sections, true);
}

// The sets whose ROMs the non-merged ZIPs of held sets hold: the romof
// chain of each (not past a BIOS set with separateBios), and with devices
// every device reference, followed through the devices' own.
std::set<std::string> neededOf(const Dat& dat, const Rules& r, bool separateBios, bool devices) {
  std::set<std::string> needed;
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < dat.games.size(); ++i) {
    if (!r.held.count(std::string(dat.games[i].name))) continue;
    std::vector<uint32_t> walk = {i};
    while (!walk.empty()) {
      const uint32_t at = walk.back();
      walk.pop_back();
      if (at != i && !seen.insert(at).second) continue;
      if (at != i) needed.insert(std::string(dat.games[at].name));
      const Game& g = dat.games[at];
      if (g.romof != kNoGame && !(separateBios && (dat.games[g.romof].flags & GAME_BIOS))) walk.push_back(g.romof);
      if (devices)
        for (uint32_t d : deviceRefsOf(dat, g)) walk.push_back(d);
    }
  }
  return needed;
}

// The old games beside each new game of "Games requiring additional ROMs",
// and the renamed games.
void readNewRomGames(const std::string& summary, Rules& r) {
  for (const Section& s : sectionsOf(summary)) {
    for (const std::vector<std::string>& block : s.entries) {
      if (block.size() < 2) continue;
      const GameLine first = parseGameLine(block[0]), second = parseGameLine(block[1]);
      if (first.side == '<' && second.side == '>' && first.name != second.name)
        r.renamedFrom[second.name].push_back(first.name);
    }
    if (!titled(s, " Games requiring additional ROMs ")) continue;
    for (const std::vector<std::string>& block : s.entries) {
      const GameLine first = parseGameLine(block[0]);
      const GameLine second = block.size() > 1 ? parseGameLine(block[1]) : first;
      const GameLine& newGame = second.side == '>' ? second : first;
      r.oldOfNew[newGame.name].push_back(first);
    }
  }
}

TEST(CollectionRealMameData, EveryModeIsTheFullReportCutByTheRules) {
  const std::string folder = sourcePath("../shared/data/mame");
  if (!fileExists(folder + "/mame-0.228.xml.xz") || !fileExists(folder + "/mame-0.251.xml.xz"))
    GTEST_SKIP() << "no MAME listings beside the checkout (../shared/data/mame)";
  ScopedTempDir dir;
  const std::string oldPath = dir.path + "/mame-0.228.xml", newPath = dir.path + "/mame-0.251.xml";
  ASSERT_TRUE(unpackCompressed(folder + "/mame-0.228.xml.xz", oldPath));
  ASSERT_TRUE(unpackCompressed(folder + "/mame-0.251.xml.xz", newPath));
  Dat oldDat, newDat;
  ASSERT_EQ(initDat(oldDat, oldPath), 0);
  ASSERT_EQ(initDat(newDat, newPath), 0);
  ASSERT_EQ(loadDat(oldDat), 0);
  ASSERT_EQ(loadDat(newDat), 0);
  Changes changes;
  matchGames(oldDat, newDat, changes);

  const std::string roms = dir.path + "/roms";
  std::vector<std::string> entries = {"readme.txt", "mame.ini", ".zip", "notes/"};
  Rules rules;
  size_t n = 0;
  for (const Game& g : oldDat.games) {
    if (n++ % 11 != 0) continue;
    const std::string name(g.name);
    const char* forms[] = {".zip", ".7z", ".ZIP", "/"};
    entries.push_back(name + forms[n / 11 % 4]);
    if (n % 7 == 1) entries.push_back(name + ".rar");  // names no set
    rules.held.insert(name);
  }
  makeEntries(dir.path, {"roms/"});
  makeEntries(roms, entries);
  for (const Game& g : oldDat.games) rules.oldParent[std::string(g.name)] = std::string(g.parentName);
  CollectionNames collection;
  std::string unread;
  ASSERT_EQ(readCollection({roms.c_str()}, collection, unread), 0);
  EXPECT_EQ(collection.names.size(), rules.held.size() + 1);  // and the folder notes

  SetTypeResult none;
  const std::string summary = written([&](FILE* f) { writeReport(f, none, false, oldDat, changes); });
  readNewRomGames(summary, rules);
  ASSERT_FALSE(rules.oldOfNew.empty());
  struct Mode {
    const char* name;
    SetType setType;
    bool verbose;
  } modes[] = {{"summary", SET_NONE, false},
               {"-v", SET_NONE, true},
               {"-m", SET_MERGED, false},
               {"-s", SET_SPLIT, false},
               {"-n", SET_NONMERGED, false},
               {"-n --separate-bios", SET_NONMERGED_BIOS_APART, false},
               {"-f", SET_FULL_NONMERGED, false}};
  for (const Mode& m : modes) {
    SetTypeResult sets;
    buildSetTypeResult(m.setType, oldDat, newDat, changes, sets);
    const std::string full = written([&](FILE* f) { writeReport(f, sets, m.verbose, oldDat, changes); });
    rules.needed = isNonMerged(m.setType) ? neededOf(oldDat, rules, m.setType == SET_NONMERGED_BIOS_APART,
                                                     m.setType == SET_FULL_NONMERGED)
                                          : std::set<std::string>();
    Changes kept;
    ReportLists lists;
    CollectionCounts counts;
    const Changes& shown = shownChanges(m.setType, false, &collection, false, oldDat, newDat, changes,
                                        kept, lists, counts);
    const std::string cut =
        written([&](FILE* f) { writeReport(f, lists.sets, m.verbose, oldDat, shown, nullptr, &lists.chd); });
    const std::string expected = m.setType == SET_NONE ? summaryFiltered(full, rules)
                                                       : setTypeFiltered(full, rules, m.setType);
    EXPECT_EQ(firstDifference(cut, expected), "") << m.name;
    EXPECT_TRUE(cut != full) << m.name;
    EXPECT_EQ(counts.present, static_cast<int64_t>(rules.held.size())) << m.name;
    EXPECT_EQ(counts.sets, 43152) << m.name;
  }
  freeDat(newDat);
  freeDat(oldDat);
}

}  // namespace
