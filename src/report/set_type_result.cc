// See set_type_result.h. The steps, each once over the tables:
//  1. the counterpart of each new game: oldOf[new game], from the
//     GameChanges (a pairing of equal names wins), then by name for the
//     games no GameChange holds (pairings without difference), the old
//     namesakes found in one walk over both name-sorted tables;
//  2. the files the game lists explain, per new ZIP owner: the new ROMs
//     with a dump of each candidate for "new ROMs" and the files each added
//     game brings; one table of (owner, ROM) sorted by owner and file;
//  3. the new ZIPs known unchanged from the pairing alone (surelyUnchanged)
//     take their old namesakes; every other ZIP's content of both
//     listings into one table each (AllZips);
//     the counterparts: a new ZIP takes the old ZIP of its own name when
//     there is one, else that of its paired game when no other took it;
//     then one pass over the new ZIPs comparing each with its counterpart
//     (both sorted by CRC and name): the changed ones marked, the ones the
//     game lists do not explain whole made rebuild entries; then the old
//     ZIPs no new ZIP took, each a gone ZIP;
//  4. the game lists: the candidates whose ZIP changed (an added game only
//     when it brings a file of its own).
// Nothing is allocated per game but the table of step 2 and the entries.
#include "report/set_type_result.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "listing/dat/dat_index.h"
#include "listing/dat/game_relations.h"
#include "listing/dat/text_order.h"
#include "report/zip_contents.h"

namespace {

uint32_t positionOf(const Dat& dat, const Game* game) { return static_cast<uint32_t>(game - dat.games.data()); }

// Whether the GameChange's new game owns a new ROM with a dump.
bool ownsNewRom(const Changes& changes, const GameChange& c) {
  if (!c.newGame || !(c.flags & CHG_ROM_ADDED)) return false;
  for (const RomChange& r : romChangesOf(changes, c))
    if ((r.flags & CHG_ROM_ADDED) && hasDump(*r.newRom)) return true;
  return false;
}

// Every ZIP's content of one listing, in one table: the ZIP of game g is
// files[start[g]] up to files[start[g + 1]]; empty for a game owning none.
struct AllZips {
  std::vector<const Rom*> files;
  std::vector<size_t> start;
  bool empty(uint32_t g) const { return start[g] == start[g + 1]; }
  std::span<const Rom* const> of(uint32_t g) const { return {files.data() + start[g], start[g + 1] - start[g]}; }
};

// The contents of the ZIPs `want` marks (the others are left empty).
void allZips(ZipLister& lister, AllZips& zips, const std::vector<uint8_t>& want) {
  const size_t n = lister.dat->games.size();
  zips.files.clear();
  zips.start.assign(n + 1, 0);
  std::vector<const Rom*> one;
  for (uint32_t g = 0; g < n; ++g) {
    zips.start[g] = zips.files.size();
    if (zipOwnerOf(lister, g) != g || !want[g]) continue;
    zipContent(lister, g, one);
    zips.files.insert(zips.files.end(), one.begin(), one.end());
  }
  zips.start[n] = zips.files.size();
}

// Per new game, the first old game of the same name, or kNoGame: one walk
// over both name-sorted tables.
std::vector<uint32_t> namesakesOf(const Dat& oldDat, const Dat& newDat) {
  std::vector<uint32_t> namesake(newDat.games.size(), kNoGame);
  size_t o = 0;
  for (size_t n = 0; n < newDat.games.size(); ++n) {
    const std::string_view name = newDat.games[n].name;
    while (o < oldDat.games.size() && compareText(oldDat.games[o].name, name) < 0) ++o;
    if (o < oldDat.games.size() && sameText(oldDat.games[o].name, name)) namesake[n] = static_cast<uint32_t>(o);
  }
  return namesake;
}

// The new ZIPs whose content is their old namesake's for certain, known
// from the pairing alone, without reading a ROM: a new game that no
// GameChange holds has the ROM run of its old namesake (names, CRC texts
// and merge names alike). Its ZIP is then unchanged when every game its
// content comes from is such a game too, and the relations agree: with
// --separate-bios its BIOS set (or none) is its namesake's; with -f each
// game the device walk reaches uses the namesakes of the devices its
// namesake uses, in order; with -m the merged ZIP's games are the
// namesakes of the old merged ZIP's, as many. Names that stand twice in
// a table are never sure.
std::vector<uint8_t> surelyUnchanged(SetType setType, const Dat& oldDat, const Dat& newDat, const ZipLister& oldZips,
                                     ZipLister& newZips, const std::vector<uint8_t>& touched,
                                     const std::vector<uint32_t>& namesake) {
  const size_t newCount = newDat.games.size();
  std::vector<uint8_t> same(newCount, 0);
  auto twice = [](const Dat& dat, size_t g) {
    return (g > 0 && sameText(dat.games[g - 1].name, dat.games[g].name)) ||
           (g + 1 < dat.games.size() && sameText(dat.games[g + 1].name, dat.games[g].name));
  };
  for (size_t n = 0; n < newCount; ++n)
    same[n] = !touched[n] && namesake[n] != kNoGame && !twice(newDat, n) && !twice(oldDat, namesake[n]);
  if (setType == SET_NONMERGED_BIOS_APART) {
    std::vector<uint8_t> sure(newCount, 0);
    for (uint32_t n = 0; n < newCount; ++n) {
      if (!same[n]) continue;
      const uint32_t b = biosSetOf(newDat, n), was = biosSetOf(oldDat, namesake[n]);
      sure[n] = b == kNoGame ? was == kNoGame : same[b] && namesake[b] == was;
    }
    return sure;
  }
  if (setType == SET_FULL_NONMERGED) {
    // Whether the game's own references are its namesake's.
    std::vector<uint8_t> own(newCount, 0);
    for (size_t n = 0; n < newCount; ++n) {
      if (!same[n]) continue;
      const std::span<const uint32_t> now = deviceRefsOf(newDat, newDat.games[n]);
      const std::span<const uint32_t> was = deviceRefsOf(oldDat, oldDat.games[namesake[n]]);
      bool alike = now.size() == was.size();
      for (size_t i = 0; alike && i < now.size(); ++i) alike = namesake[now[i]] == was[i];
      own[n] = alike;
    }
    std::vector<uint8_t> sure(newCount, 0);
    std::vector<uint32_t>& reached = newZips.reached;
    std::vector<uint32_t>& stack = newZips.stack;
    if (reached.size() != newCount) reached.assign(newCount, 0);
    for (uint32_t n = 0; n < newCount; ++n) {
      if (!own[n]) continue;
      if (++newZips.walk == 0) std::fill(reached.begin(), reached.end(), 0), newZips.walk = 1;
      bool alike = true;
      stack.assign(1, n);
      reached[n] = newZips.walk;
      while (alike && !stack.empty()) {
        const uint32_t at = stack.back();
        stack.pop_back();
        alike = own[at];
        for (uint32_t d : deviceRefsOf(newDat, newDat.games[at]))
          if (reached[d] != newZips.walk) reached[d] = newZips.walk, stack.push_back(d);
      }
      sure[n] = alike;
    }
    return sure;
  }
  if (setType == SET_MERGED) {
    std::vector<uint8_t> sure(newCount, 0);
    for (uint32_t p = 0; p < newCount; ++p) {
      const uint32_t o = namesake[p];
      if (!same[p] || zipOwnerOf(newZips, p) != p || zipOwnerOf(oldZips, o) != o) continue;
      const uint32_t first = newZips.memberStarts[p], last = newZips.memberStarts[p + 1];
      bool alike = last - first == oldZips.memberStarts[o + 1] - oldZips.memberStarts[o];
      for (uint32_t i = first; alike && i < last; ++i) {
        const uint32_t m = newZips.members[i];
        alike = same[m] && zipOwnerOf(oldZips, namesake[m]) == o;
      }
      sure[p] = alike;
    }
    return sure;
  }
  return same;
}

struct Explained {
  uint32_t owner;
  const Rom* rom;
};

bool explainedLess(const Explained& a, const Explained& b) {
  if (a.owner != b.owner) return a.owner < b.owner;
  return zipFileLess(a.rom, b.rom);
}

// Whether every file of `gained` is in the sorted run.
bool allExplained(const std::vector<const Rom*>& gained, const Explained* first, const Explained* last) {
  if (!gained.empty() && first == last) return false;
  for (const Rom* rom : gained) {
    const Explained key{first == last ? 0 : first->owner, rom};
    const Explained* it = std::lower_bound(first, last, key, explainedLess);
    if (it == last || !sameZipFile(it->rom, rom)) return false;
  }
  return true;
}

}  // namespace

void buildSetTypeResult(SetType setType, const Dat& oldDat, const Dat& newDat, const Changes& changes,
                        SetTypeResult& result) {
  result.setType = setType;
  result.rebuild.clear();
  result.newRoms.clear();
  result.additions.clear();
  if (setType == SET_NONE) return;
  ZipLister oldZips, newZips;
  beginZipLister(oldZips, oldDat, setType);
  beginZipLister(newZips, newDat, setType);
  const size_t newCount = newDat.games.size();
  const size_t oldCount = oldDat.games.size();

  // 1. Counterparts.
  std::vector<uint32_t> oldOf(newCount, kNoGame);
  std::vector<uint8_t> touched(newCount, 0);
  for (const GameChange& c : changes.games) {
    if (!c.newGame) continue;
    const uint32_t n = positionOf(newDat, c.newGame);
    touched[n] = 1;
    if (!c.oldGame) continue;
    if (oldOf[n] == kNoGame || sameText(c.oldGame->name, c.newGame->name)) oldOf[n] = positionOf(oldDat, c.oldGame);
  }
  const std::vector<uint32_t> namesake = namesakesOf(oldDat, newDat);
  for (size_t n = 0; n < newCount; ++n)
    if (!touched[n]) oldOf[n] = namesake[n];

  // 2. What the game lists explain.
  std::vector<Explained> explained;
  std::vector<const Rom*> files;
  for (const GameChange& c : changes.games) {
    if (!c.newGame) continue;
    const uint32_t n = positionOf(newDat, c.newGame);
    const uint32_t owner = zipOwnerOf(newZips, n);
    if (!c.oldGame) {
      ownZipFiles(newZips, n, files);
      for (const Rom* rom : files) explained.push_back({owner, rom});
    } else if (ownsNewRom(changes, c)) {
      for (const RomChange& r : romChangesOf(changes, c))
        if ((r.flags & CHG_ROM_ADDED) && hasDump(*r.newRom)) explained.push_back({owner, r.newRom});
    }
  }
  std::sort(explained.begin(), explained.end(), explainedLess);

  // 3. The ZIPs: every content of both listings, then the counterparts
  // (the old ZIP of the same name first, then a paired game's), then the
  // comparison.
  // The ZIPs known unchanged take their namesakes at once; only the others'
  // contents are gathered.
  std::vector<uint32_t> counterpart(newCount, kNoGame);
  std::vector<uint8_t> oldTaken(oldCount, 0);
  std::vector<uint8_t> wantNew(newCount, 1), wantOld(oldCount, 1);
  const std::vector<uint8_t> sure = surelyUnchanged(setType, oldDat, newDat, oldZips, newZips, touched, namesake);
  for (uint32_t n = 0; n < newCount; ++n) {
    if (!sure[n] || zipOwnerOf(newZips, n) != n) continue;
    wantNew[n] = 0;
    wantOld[namesake[n]] = 0;
    counterpart[n] = namesake[n];
    oldTaken[namesake[n]] = 1;
  }
  AllZips before, now;
  allZips(oldZips, before, wantOld);
  allZips(newZips, now, wantNew);
  for (uint32_t n = 0; n < newCount; ++n) {
    const uint32_t o = namesake[n];
    if (!now.empty(n) && o != kNoGame && !before.empty(o) && !oldTaken[o]) counterpart[n] = o, oldTaken[o] = 1;
  }
  for (uint32_t n = 0; n < newCount; ++n) {
    const uint32_t o = oldOf[n];
    if (now.empty(n) || counterpart[n] != kNoGame || o == kNoGame || before.empty(o) || oldTaken[o]) continue;
    counterpart[n] = o;
    oldTaken[o] = 1;
  }
  std::vector<uint8_t> changed(newCount, 0);
  std::vector<const Rom*> gained;
  size_t cursor = 0;  // into explained, whose owners ascend as the pass does
  for (uint32_t n = 0; n < newCount; ++n) {
    if (now.empty(n)) continue;
    const Game& game = newDat.games[n];
    const uint32_t o = counterpart[n];
    const std::span<const Rom* const> is = now.of(n);
    const std::span<const Rom* const> was = o == kNoGame ? std::span<const Rom* const>() : before.of(o);
    const Game* oldGame = o == kNoGame ? nullptr : &oldDat.games[o];
    const bool renamed = oldGame && !sameText(oldGame->name, game.name);
    if (!renamed && is.size() == was.size() && std::equal(is.begin(), is.end(), was.begin(), sameZipFile)) continue;
    changed[n] = 1;
    gained.clear();
    std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(gained), zipFileLess);
    const bool lostNothing = is.size() - gained.size() == was.size();
    while (cursor < explained.size() && explained[cursor].owner < n) ++cursor;
    size_t end = cursor;
    while (end < explained.size() && explained[end].owner == n) ++end;
    if (!renamed && lostNothing && allExplained(gained, explained.data() + cursor, explained.data() + end)) continue;
    if (oldGame) {
      result.rebuild.push_back({oldGame->name, oldGame->description, oldGame->name});
    } else {
      const uint32_t p = oldOf[n];
      const std::string_view from = p == kNoGame ? game.name : oldDat.games[zipOwnerOf(oldZips, p)].name;
      result.rebuild.push_back({game.name, game.description, from});
    }
  }
  for (uint32_t o = 0; o < oldCount; ++o) {
    if (oldTaken[o] || before.empty(o)) continue;
    const Game& gone = oldDat.games[o];
    result.rebuild.push_back({gone.name, gone.description, gone.name});
  }
  std::stable_sort(result.rebuild.begin(), result.rebuild.end(),
                   [](const RebuildEntry& a, const RebuildEntry& b) { return a.zipName < b.zipName; });
  result.rebuild.erase(std::unique(result.rebuild.begin(), result.rebuild.end(),
                                   [](const RebuildEntry& a, const RebuildEntry& b) { return a.zipName == b.zipName; }),
                       result.rebuild.end());

  // 4. The game lists.
  for (uint32_t i = 0; i < changes.games.size(); ++i) {
    const GameChange& c = changes.games[i];
    if (!c.newGame) continue;
    const bool added = !c.oldGame;
    if (!added && !ownsNewRom(changes, c)) continue;
    const uint32_t owner = zipOwnerOf(newZips, positionOf(newDat, c.newGame));
    if (!changed[owner]) continue;
    if (added) {  // -m: an added clone of no files of its own needs nothing
      ownZipFiles(newZips, positionOf(newDat, c.newGame), files);
      if (files.empty()) continue;
    }
    const uint32_t o = counterpart[owner];
    const std::string_view from = o == kNoGame ? std::string_view() : oldDat.games[o].name;
    (added ? result.additions : result.newRoms).push_back({i, newDat.games[owner].name, from});
  }
}
