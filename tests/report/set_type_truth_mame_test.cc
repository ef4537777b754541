// The set-type reports held against the ZIPs themselves, on the two MAME
// releases of the shared data folder: every ZIP whose content changes is
// named, and no other.
//
// The listings are loaded once (the program's own loader and game
// pairing), in one test for every mode, and for each set type this test builds the
// content of every ZIP of both listings by its own plain code, with
// ordered sets, from the ROM runs and relations the loader read:
//  - -n: every ROM with a dump (a CRC text neither empty nor "00000000")
//    of the game, as (name, CRC);
//  - -n --separate-bios: the same, less the ROMs with a merge name whose
//    CRC the game's BIOS set has (romof followed by name to a set marked
//    BIOS, each set visited once);
//  - -f: -n's, and the ROMs of every device reached through the device
//    references, each device once;
//  - -s: the ROMs without a merge name;
//  - -m: per parent (a clone whose parent is absent or a clone itself is a
//    parent), the ROMs without a merge name of it and its clones.
// A ZIP holding nothing does not exist. A new ZIP's counterpart is the old
// ZIP of its name, else the ZIP of the old game paired with its owner (the
// pairing of equal names first, else the first GameChange's; a game in no
// GameChange with its old namesake) when no other took it by name. The
// changed ZIPs are then (old name, new name) pairs: a content or name
// differing from the counterpart's, a new ZIP ("", new), a gone ZIP
// (old, "") for an old ZIP no new ZIP took.
//
// The report is the log the program writes for the mode (writeReport over
// the records of buildSetTypeResult): each "[rebuild X.zip]" names X, an
// old ZIP name (or the new name of a ZIP only the new listing has); each
// game line of the two game lists names the new ZIP its game belongs to.
// Each name is turned into its changed pair; a name that is of no changed
// ZIP is a fault, and so is a changed ZIP that no name reaches.
//
// With ROMDELTA_SET_TYPE_LOGS=DIR, the logs DIR/m.log, s.log, n.log,
// nb.log and f.log (another build's reports of the same pair, for a
// before-and-after count) are counted the same way and printed; a missing
// one counts as naming nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/run_comparison.h"
#include "listing/dat/dat_index.h"
#include "listing/listing.h"
#include "report_test_helpers.h"
#include "system/system.h"
#include "test_support.h"

namespace {

using File = std::pair<std::string_view, std::string_view>;  // name, CRC
using Content = std::set<File>;

bool dumped(const Rom& r) { return !r.crc.empty() && r.crc != "00000000"; }

struct Loaded {
  Dat oldDat, newDat;
  Changes changes;
  bool ok = false;
  ~Loaded() {
    freeDat(newDat);
    freeDat(oldDat);
  }
};

struct Zips {
  std::vector<Content> content;  // per game; empty for a game owning no ZIP
  std::vector<int> owner;        // per game: the game whose ZIP holds its files
};

int byName(const Dat& dat, std::string_view name) {
  const Game* g = findGameByName(dat, name);
  return g ? static_cast<int>(g - dat.games.data()) : -1;
}

Zips zipsOf(const Dat& dat, const std::string& mode) {
  const size_t n = dat.games.size();
  Zips z;
  z.content.resize(n);
  z.owner.resize(n);
  for (size_t g = 0; g < n; ++g) {
    const Game& game = dat.games[g];
    z.owner[g] = static_cast<int>(g);
    if (mode == "m" && game.parentName != game.name) {
      const int p = byName(dat, game.parentName);
      if (p >= 0 && dat.games[p].parentName == dat.games[p].name) z.owner[g] = p;
    }
  }
  for (size_t g = 0; g < n; ++g) {
    const Game& game = dat.games[g];
    Content& into = z.content[z.owner[g]];
    std::set<std::string_view> biosCrcs;
    if (mode == "nb") {
      std::set<int> seen{static_cast<int>(g)};
      for (int at = byName(dat, game.romofName); at >= 0 && seen.insert(at).second;
           at = byName(dat, dat.games[at].romofName)) {
        if (dat.games[at].flags & GAME_BIOS) {
          for (const Rom& r : romsOf(dat, dat.games[at])) biosCrcs.insert(r.crc);
          break;
        }
      }
    }
    for (const Rom& r : romsOf(dat, game)) {
      if (!dumped(r)) continue;
      if ((mode == "s" || mode == "m") && !r.merge.empty()) continue;
      if (mode == "nb" && !r.merge.empty() && biosCrcs.count(r.crc)) continue;
      into.insert({r.name, r.crc});
    }
    if (mode == "f") {
      std::set<uint32_t> seen{static_cast<uint32_t>(g)};
      std::vector<uint32_t> todo(deviceRefsOf(dat, game).begin(), deviceRefsOf(dat, game).end());
      while (!todo.empty()) {
        const uint32_t d = todo.back();
        todo.pop_back();
        if (!seen.insert(d).second) continue;
        for (const Rom& r : romsOf(dat, dat.games[d]))
          if (dumped(r)) into.insert({r.name, r.crc});
        for (uint32_t next : deviceRefsOf(dat, dat.games[d])) todo.push_back(next);
      }
    }
  }
  return z;
}

struct Counts {
  size_t changed = 0, named = 0, wrong = 0, missed = 0;
};

using Ident = std::pair<std::string, std::string>;  // old ZIP name, new ZIP name

// The changed ZIPs of the mode, and the ZIP each new game's files go into.
struct Truth {
  std::set<Ident> changed;
  std::map<std::string, Ident> byOldName, byNewName;
  std::map<std::string, std::string> zipOfNewGame;
};

Truth truthOf(const Loaded& l, const std::string& mode) {
  const Zips before = zipsOf(l.oldDat, mode), now = zipsOf(l.newDat, mode);
  const Dat& o = l.oldDat;
  const Dat& n = l.newDat;
  std::vector<int> oldOf(n.games.size(), -1);
  std::vector<bool> touched(n.games.size(), false);
  for (const GameChange& c : l.changes.games) {
    if (!c.newGame) continue;
    const size_t g = static_cast<size_t>(c.newGame - n.games.data());
    touched[g] = true;
    if (c.oldGame && (oldOf[g] < 0 || c.oldGame->name == c.newGame->name))
      oldOf[g] = static_cast<int>(c.oldGame - o.games.data());
  }
  for (size_t g = 0; g < n.games.size(); ++g)
    if (!touched[g]) oldOf[g] = byName(o, n.games[g].name);
  Truth t;
  std::vector<bool> taken(o.games.size(), false);
  std::vector<int> counterpart(n.games.size(), -1);
  for (size_t g = 0; g < n.games.size(); ++g) {
    t.zipOfNewGame[std::string(n.games[g].name)] = std::string(n.games[now.owner[g]].name);
    if (now.content[g].empty()) continue;
    const int same = byName(o, n.games[g].name);
    if (same >= 0 && !before.content[same].empty()) counterpart[g] = same, taken[same] = true;
  }
  for (size_t g = 0; g < n.games.size(); ++g) {
    const int c = oldOf[g];
    if (now.content[g].empty() || counterpart[g] >= 0 || c < 0 || before.content[c].empty() || taken[c]) continue;
    counterpart[g] = c;
    taken[c] = true;
  }
  for (size_t g = 0; g < n.games.size(); ++g) {
    if (now.content[g].empty()) continue;
    const int c = counterpart[g];
    const std::string newName(n.games[g].name);
    if (c < 0)
      t.changed.insert({"", newName});
    else if (before.content[c] != now.content[g] || o.games[c].name != n.games[g].name)
      t.changed.insert({std::string(o.games[c].name), newName});
  }
  for (size_t g = 0; g < o.games.size(); ++g)
    if (!taken[g] && before.owner[g] == static_cast<int>(g) && !before.content[g].empty())
      t.changed.insert({std::string(o.games[g].name), ""});
  for (const Ident& i : t.changed) {
    if (!i.first.empty()) t.byOldName[i.first] = i;
    if (!i.second.empty()) t.byNewName[i.second] = i;
  }
  return t;
}

// The names a log gives: rebuild ZIPs, and the games of the game lists.
void namesOf(const std::string& log, std::vector<std::string>& rebuilt, std::vector<std::string>& games) {
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    const size_t r = line.rfind(" [rebuild ");
    if (r != std::string::npos && line.size() > r + 14 && line.compare(line.size() - 5, 5, ".zip]") == 0) {
      rebuilt.push_back(line.substr(r + 10, line.size() - 5 - r - 10));
      continue;
    }
    const size_t g = line.rfind(" [name: ");
    if (g != std::string::npos && line.back() == ']') {
      std::string name = line.substr(g + 8, line.size() - 1 - g - 8);
      const size_t parent = name.find(" - parent: ");
      if (parent != std::string::npos) name.resize(parent);
      games.push_back(name);
    }
  }
}

Counts countLog(const Truth& t, const std::string& log, std::vector<std::string>& faults) {
  std::vector<std::string> rebuilt, games;
  namesOf(log, rebuilt, games);
  std::set<Ident> named;
  Counts counts;
  for (const std::string& name : rebuilt) {
    auto old = t.byOldName.find(name);
    auto fresh = t.byNewName.find(name);
    if (old != t.byOldName.end()) {
      named.insert(old->second);
    } else if (fresh != t.byNewName.end() && fresh->second.first.empty()) {
      named.insert(fresh->second);
    } else {
      ++counts.wrong;
      faults.push_back("rebuild " + name + ".zip: its content does not change");
    }
  }
  for (const std::string& game : games) {
    auto zip = t.zipOfNewGame.find(game);
    auto ident = zip == t.zipOfNewGame.end() ? t.byNewName.end() : t.byNewName.find(zip->second);
    if (ident == t.byNewName.end()) {
      ++counts.wrong;
      faults.push_back("game " + game + ": its ZIP does not change");
    } else {
      named.insert(ident->second);
    }
  }
  counts.changed = t.changed.size();
  counts.named = named.size() + counts.wrong;
  for (const Ident& i : t.changed)
    if (!named.count(i)) {
      ++counts.missed;
      faults.push_back("changed ZIP named nowhere: " + (i.first.empty() ? "(new) " + i.second : i.first) +
                       (i.second.empty() ? " (gone)" : ""));
    }
  return counts;
}

struct Mode {
  const char* key;  // as in the test's rules and ROMDELTA_SET_TYPE_LOGS
  SetType setType;
};

// Loads the pair; false when it is not beside the checkout.
bool loadMamePair(Loaded& l) {
  const std::string folder = sourcePath("../shared/data/mame");
  if (!fileExists(folder + "/mame-0.228.xml.xz") || !fileExists(folder + "/mame-0.251.xml.xz")) return false;
  HeldLines held;
  holdLines(held);
  l.ok = initDat(l.oldDat, folder + "/mame-0.228.xml.xz") == 0 && initDat(l.newDat, folder + "/mame-0.251.xml.xz") == 0 &&
         loadDat(l.oldDat, &held) == 0 && loadDat(l.newDat, &held) == 0;
  if (l.ok) matchGames(l.oldDat, l.newDat, l.changes);
  return true;
}

// One test, so that the listings are loaded once however the tests are run.
TEST(SetTypeMame, EveryModeNamesExactlyTheZipsWhoseContentChanges) {
  Loaded l;
  if (!loadMamePair(l)) GTEST_SKIP() << "no MAME listings beside the checkout (../shared/data/mame)";
  ASSERT_TRUE(l.ok);
  const Mode modes[] = {{"m", SET_MERGED}, {"s", SET_SPLIT}, {"n", SET_NONMERGED},
                        {"nb", SET_NONMERGED_BIOS_APART}, {"f", SET_FULL_NONMERGED}};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(std::string("-") + mode.key);
    const Truth truth = truthOf(l, mode.key);
    SetTypeResult sets;
    buildSetTypeResult(mode.setType, l.oldDat, l.newDat, l.changes, sets);
    const std::string log =
        report_test::captureLog([&](FILE* out) { writeReport(out, sets, false, l.oldDat, l.changes); });
    std::vector<std::string> faults;
    const Counts counts = countLog(truth, log, faults);
    std::printf("-%s: %zu ZIPs change; this build names %zu (%zu wrong, %zu missed)\n", mode.key, counts.changed,
                counts.named, counts.wrong, counts.missed);
    if (const char* dir = std::getenv("ROMDELTA_SET_TYPE_LOGS")) {
      const std::string path = std::string(dir) + "/" + mode.key + ".log";
      std::vector<std::string> otherFaults;
      const Counts other = countLog(truth, fileExists(path) ? readFile(path) : std::string(), otherFaults);
      std::printf("-%s: %s names %zu (%zu wrong, %zu missed)\n", mode.key, path.c_str(), other.named, other.wrong,
                  other.missed);
    }
    EXPECT_GT(counts.changed, 1000u);
    // The rebuild list: sorted by ZIP name byte-wise, each name once.
    for (size_t i = 1; i < sets.rebuild.size(); ++i)
      EXPECT_LT(sets.rebuild[i - 1].zipName, sets.rebuild[i].zipName) << sets.rebuild[i].zipName;
    for (size_t i = 0; i < faults.size() && i < 20; ++i) ADD_FAILURE() << faults[i];
    EXPECT_EQ(faults.size(), 0u);
  }
}

}  // namespace
