// The next release, derived from the previous one as MAME's monthly
// releases change a full listing. Counts per million sets of the release:
//
//   parent and clone swapped           100   (clones follow the new parent;
//                                              merge names follow the dumps)
//   clone moved to another parent      150
//   sets with ROMs renamed           12000   (1 to 3 ROMs; clones that share
//                                              a parent's ROM follow it)
//   sets with a ROM redumped          3000   (new CRC; most clones follow,
//                                              the others lose the merge)
//   forgotten merge names restored    1200
//   merge names dropped                600
//   sets with a ROM added             2000
//   sets with a ROM removed           1500
//   sets renamed, ROMs kept           2500   (a parent's clones follow)
//   sets removed                       800   (clones, or parents without)
//   sets added                        4000   (60% new clones, 40% new
//                                              families at random places)
//   descriptions changed              5000
//   year, manufacturer, driver status
//   or hardware changed              10000
//
// Each count is at least 1. Bios sets never change. The file order is kept:
// every game has an order key, new games get keys next to their parent or
// at a random place, and the games are sorted by key at the end.
#include <algorithm>
#include <unordered_map>

#include "gen_model.h"

namespace {

// Turns a release into its successor in place. A fixed series of steps shares one Deriver: each
// step draws live games with pickGame, edits them and brings the two name indices up to date. The
// indices hold positions in the games vector, so removal only marks a game, new games go to the
// end, and the file order comes from a sort by order key after the last step. The steps draw from
// one random stream, so reordering them or adding a draw changes what a seed yields.
constexpr uint64_t kOrderStep = 1 << 16;

struct Deriver {
  GenRelease& release;
  Random r;
  ChangeTally tally;
  std::unordered_map<std::string, size_t> byName;  // live games
  // Positions of a parent's live clones. A parent without clones has no entry, or an empty list
  // once its last clone was removed.
  std::unordered_map<std::string, std::vector<size_t>> clonesOf;
};

// Rebuilds both indices over the whole vector, once per change in swapParents and moveClones; the
// later steps that rename, remove or add games patch the indices instead.
void reindex(Deriver& d) {
  d.byName.clear();
  d.clonesOf.clear();
  for (size_t i = 0; i < d.release.games.size(); ++i) {
    const GenGame& g = d.release.games[i];
    if (g.removed) continue;
    d.byName[g.name] = i;
    if (!g.cloneof.empty()) d.clonesOf[g.cloneof].push_back(i);
  }
}

// Keeps the indices current for one game that was added at position i.
void indexAdded(Deriver& d, size_t i) {
  const GenGame& g = d.release.games[i];
  d.byName[g.name] = i;
  if (!g.cloneof.empty()) d.clonesOf[g.cloneof].push_back(i);
}

// Counts live games at the time of the call, bios sets included. The product needs 64 bits: 48000
// games at 12000 per million give 576000000 / 1000000 = 576, but ten million games would overflow
// 32. Division rounds down, so 1000 games at 800 per million give 0, raised to 1.
int countFor(const Deriver& d, uint32_t perMillion) {
  uint64_t n = static_cast<uint64_t>(d.byName.size()) * perMillion / 1000000;
  return n < 1 ? 1 : static_cast<int>(n);
}

const std::vector<size_t>& clonesOf(const Deriver& d, const std::string& name) {
  static const std::vector<size_t> kNone;
  auto it = d.clonesOf.find(name);
  return it == d.clonesOf.end() ? kNone : it->second;
}

// A random live game that the test accepts, or none after many tries.
template <typename Test>
GenGame* pickGame(Deriver& d, Test test) {
  // Removed games are drawn too and cost a try. After 2000 misses the result is null, and callers
  // other than addGames then give up their step, even if a rare match exists. The pointer goes
  // stale when the games vector grows.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    GenGame& g = d.release.games[below(d.r, static_cast<uint32_t>(d.release.games.size()))];
    if (!g.removed && !g.isBios && test(g)) return &g;
  }
  return nullptr;
}

// A random ROM of the game that is not a bios ROM, or none.
GenRom* pickOwnRom(Deriver& d, GenGame& g, bool dumped) {
  std::vector<GenRom*> own;
  for (GenRom& rom : g.roms)
    if (!rom.biosRom && (!dumped || rom.status != ROM_NODUMP)) own.push_back(&rom);
  return own.empty() ? nullptr : own[below(d.r, static_cast<uint32_t>(own.size()))];
}

// at() throws if the parent is not live, so removeGames spares parents with clones and renameGames
// rewrites cloneof in the whole family.
GenGame& parentOf(Deriver& d, const GenGame& clone) {
  return d.release.games[d.byName.at(clone.cloneof)];
}

// Order keys are left alone here, so a promoted clone keeps its place in the file and may come
// after the old parent and other clones.
void swapParents(Deriver& d) {
  for (int i = countFor(d, 100); i > 0; --i) {
    GenGame* oldParent = pickGame(d, [&](const GenGame& g) {
      return g.cloneof.empty() && !clonesOf(d, g.name).empty();
    });
    if (!oldParent) return;
    const std::vector<size_t> family = clonesOf(d, oldParent->name);
    GenGame& newParent = d.release.games[family[below(d.r, static_cast<uint32_t>(family.size()))]];
    newParent.cloneof.clear();
    // Must be read before the old parent's romof is overwritten below with the new parent's name.
    newParent.romof = oldParent->romof;  // the bios, if the family runs on one
    for (GenRom& rom : newParent.roms)
      if (!rom.biosRom && !rom.merge.empty()) {
        rom.merge.clear();
        ++d.tally.mergesLost;
      }
    oldParent->cloneof = newParent.name;
    oldParent->romof = newParent.name;
    remergeWithParent(*oldParent, newParent, d.tally.mergesGained, d.tally.mergesLost);
    for (size_t k : family) {
      GenGame& member = d.release.games[k];
      if (&member == &newParent) continue;
      member.cloneof = newParent.name;
      member.romof = newParent.name;
      remergeWithParent(member, newParent, d.tally.mergesGained, d.tally.mergesLost);
    }
    ++d.tally.parentSwaps;
    reindex(d);
  }
}

void moveClones(Deriver& d) {
  for (int i = countFor(d, 150); i > 0; --i) {
    GenGame* clone = pickGame(d, [](const GenGame& g) { return !g.cloneof.empty(); });
    GenGame* parent = pickGame(d, [&](const GenGame& g) {
      return g.cloneof.empty() && !g.roms.empty() && clone && g.name != clone->cloneof;
    });
    if (!clone || !parent) return;
    clone->cloneof = parent->name;
    clone->romof = parent->name;
    // Original games lie 65536 keys apart, so a clone moved to a parent at 131072 gets 131073 to
    // 132072 and lands before the next original game at 196608.
    clone->orderKey = parent->orderKey + 1 + below(d.r, 1000);
    remergeWithParent(*clone, *parent, d.tally.mergesGained, d.tally.mergesLost);
    ++d.tally.parentsChanged;
    reindex(d);
  }
}

bool hasRomNamed(const GenGame& g, const std::string& name) {
  for (const GenRom& rom : g.roms)
    if (rom.name == name) return true;
  return false;
}

void renameRoms(Deriver& d) {
  for (int i = countFor(d, 12000); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame& g) { return !g.roms.empty(); });
    if (!g) return;
    for (uint32_t k = between(d.r, 1, 3); k > 0; --k) {
      GenRom* rom = pickOwnRom(d, *g, false);
      if (!rom) break;
      std::string newName = chance(d.r, 500000)
                                ? makeRevisedRomName(d.r, rom->name)
                                : makeRomName(d.r, static_cast<int>(below(d.r, 6)), g->name,
                                              static_cast<int>(400 + k));
      if (hasRomNamed(*g, newName)) continue;
      const std::string oldName = rom->name;
      rom->name = newName;
      ++d.tally.romsRenamed;
      if (!rom->merge.empty()) continue;  // a clone's copy: the parent keeps its name
      for (size_t c : clonesOf(d, g->name)) {
        for (GenRom& theirs : d.release.games[c].roms) {
          if (theirs.biosRom || theirs.merge != oldName) continue;
          // The merge name must follow, as it refers to the parent's ROM by name; the clone's own
          // name follows in 85% of cases, if it was the same. After "a.1" becomes "b.1", a clone's
          // "x.1" keeps its name and merges with "b.1".
          theirs.merge = newName;
          if (theirs.name == oldName && chance(d.r, 850000)) theirs.name = newName;
        }
      }
    }
  }
}

void redumpRoms(Deriver& d) {
  for (int i = countFor(d, 3000); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame& g) { return !g.roms.empty(); });
    if (!g) return;
    GenRom* rom = pickOwnRom(d, *g, true);
    if (!rom) continue;
    // Tells below which clones held the replaced dump: a clone ROM that merges by name but has
    // another CRC is left as it is.
    const uint32_t oldCrc = rom->crc;
    rom->crc = static_cast<uint32_t>(nextRandom(d.r));
    rom->sha1Salt = static_cast<uint32_t>(nextRandom(d.r));
    rom->status = ROM_GOOD;
    ++d.tally.crcsChanged;
    if (!rom->merge.empty()) {  // the clone's own dump now
      rom->merge.clear();
      ++d.tally.mergesLost;
      continue;
    }
    for (size_t c : clonesOf(d, g->name)) {
      for (GenRom& theirs : d.release.games[c].roms) {
        if (theirs.biosRom || theirs.merge != rom->name || theirs.crc != oldCrc) continue;
        // Three in four copies take the new dump and keep their merge; the others drop the merge,
        // which would join two different CRCs.
        if (chance(d.r, 750000)) {
          theirs.crc = rom->crc;
          theirs.sha1Salt = rom->sha1Salt;
          theirs.status = ROM_GOOD;
        } else {  // the clone keeps the old dump, no longer the parent's
          theirs.merge.clear();
          ++d.tally.mergesLost;
        }
      }
    }
  }
}

void restoreMerges(Deriver& d) {
  std::vector<std::pair<size_t, size_t>> forgotten;  // (game, ROM) of a shared dump without merge
  for (size_t i = 0; i < d.release.games.size(); ++i) {
    GenGame& g = d.release.games[i];
    if (g.removed || g.cloneof.empty()) continue;
    const GenGame& p = parentOf(d, g);
    for (size_t k = 0; k < g.roms.size(); ++k) {
      const GenRom& rom = g.roms[k];
      // An undumped ROM still carries a number in crc, so the status is tested on both sides
      // before CRCs are compared.
      if (!rom.merge.empty() || rom.status == ROM_NODUMP) continue;
      for (const GenRom& theirs : p.roms)
        if (theirs.status != ROM_NODUMP && theirs.crc == rom.crc) {
          forgotten.emplace_back(i, k);
          break;
        }
    }
  }
  for (int i = countFor(d, 1200); i > 0 && !forgotten.empty(); --i) {
    size_t at = below(d.r, static_cast<uint32_t>(forgotten.size()));
    auto [game, romAt] = forgotten[at];
    forgotten.erase(forgotten.begin() + static_cast<long>(at));
    GenGame& g = d.release.games[game];
    GenRom& rom = g.roms[romAt];
    for (const GenRom& theirs : parentOf(d, g).roms)
      if (theirs.status != ROM_NODUMP && theirs.crc == rom.crc) {
        rom.merge = theirs.name;
        break;
      }
    ++d.tally.mergesGained;
  }
}

// Clears the first merge name of a random clone, bios ROMs aside; a clone without any uses up the
// draw. The dump itself stays, so running this before restoreMerges would let that step put the
// name back.
void dropMerges(Deriver& d) {
  for (int i = countFor(d, 600); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame& g) { return !g.cloneof.empty(); });
    if (!g) return;
    for (GenRom& rom : g->roms)
      if (!rom.biosRom && !rom.merge.empty()) {
        rom.merge.clear();
        ++d.tally.mergesLost;
        break;
      }
  }
}

void addRoms(Deriver& d) {
  for (int i = countFor(d, 2000); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame&) { return true; });
    if (!g) return;
    GenRom rom = makeRom(d.r, makeRomName(d.r, static_cast<int>(below(d.r, 6)), g->name, 300 + i),
                         static_cast<uint8_t>(below(d.r, kRegionCount)));
    if (hasRomNamed(*g, rom.name)) continue;
    g->roms.insert(g->roms.begin() + below(d.r, static_cast<uint32_t>(g->roms.size() + 1)), rom);
    ++d.tally.romsAdded;
    if (!g->cloneof.empty()) continue;
    for (size_t c : clonesOf(d, g->name)) {
      if (!chance(d.r, 500000)) continue;
      GenRom copy = rom;
      copy.merge = rom.name;
      d.release.games[c].roms.push_back(copy);
    }
  }
}

void removeRoms(Deriver& d) {
  for (int i = countFor(d, 1500); i > 0; --i) {
    // Parents with clones are left out, since a clone's merge name may refer to the ROM that goes,
    // and so are sets with a single ROM, so that none ends up empty.
    GenGame* g = pickGame(d, [&](const GenGame& g) {
      return g.roms.size() > 1 && (!g.cloneof.empty() || clonesOf(d, g.name).empty());
    });
    if (!g) return;
    GenRom* rom = pickOwnRom(d, *g, false);
    if (!rom) continue;
    g->roms.erase(g->roms.begin() + (rom - g->roms.data()));
    ++d.tally.romsRemoved;
  }
}

void renameGames(Deriver& d) {
  for (int i = countFor(d, 2500); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame&) { return true; });
    if (!g) return;
    const std::string oldName = g->name;
    g->name = g->cloneof.empty() ? makeParentName(d.r, d.release)
                                 : makeCloneName(d.r, d.release, g->cloneof);
    const size_t at = d.byName.at(oldName);
    d.byName.erase(oldName);
    d.byName[g->name] = at;
    auto family = d.clonesOf.find(oldName);
    if (family != d.clonesOf.end()) {
      // Moved out before the entry is erased, then stored under the new name. The clones keep
      // their own set names. A renamed clone needs no work here, as its parent's list holds
      // positions, not names.
      std::vector<size_t> clones = std::move(family->second);
      d.clonesOf.erase(family);
      for (size_t c : clones) {
        d.release.games[c].cloneof = g->name;
        d.release.games[c].romof = g->name;
      }
      d.clonesOf[g->name] = std::move(clones);
    }
    ++d.tally.gamesRenamed;
  }
}

void removeGames(Deriver& d) {
  for (int i = countFor(d, 800); i > 0; --i) {
    GenGame* g = pickGame(d, [&](const GenGame& g) {
      return !g.cloneof.empty() || clonesOf(d, g.name).empty();
    });
    if (!g) return;
    g->removed = true;
    const size_t at = d.byName.at(g->name);
    d.byName.erase(g->name);
    if (!g->cloneof.empty()) {
      std::vector<size_t>& siblings = d.clonesOf[g->cloneof];
      // find succeeds as long as the indices are current; erase(end()) would be undefined. An
      // emptied list makes the parent itself removable in later rounds.
      siblings.erase(std::find(siblings.begin(), siblings.end(), at));
    }
    ++d.tally.gamesRemoved;
  }
}

void addGames(Deriver& d) {
  std::vector<GenGame>& games = d.release.games;
  for (int i = countFor(d, 4000); i > 0; --i) {
    if (chance(d.r, 600000)) {
      GenGame* parent = pickGame(d, [](const GenGame& g) {
        return g.cloneof.empty() && !g.roms.empty();
      });
      if (!parent) continue;
      GenGame clone = makeClone(d.release, d.r, *parent, static_cast<int>(below(d.r, 6)));
      // Read before push_back, which may reallocate the vector and leave parent dangling.
      clone.orderKey = parent->orderKey + 1 + below(d.r, 1000);
      games.push_back(std::move(clone));
      indexAdded(d, games.size() - 1);
      ++d.tally.gamesAdded;
    } else {
      const size_t first = games.size();
      // Starts from the key of any game, removed ones included. The 2000 clears the 1 to 1000
      // range of added and moved clones: base 65536 puts the parent at 67536 and up to two clones
      // at 67537 and 67538.
      const uint64_t at = games[below(d.r, static_cast<uint32_t>(first))].orderKey + 2000;
      appendFamily(d.release, d.r, nullptr, 2);
      for (size_t k = first; k < games.size(); ++k) {
        games[k].orderKey = at + (k - first);
        indexAdded(d, k);
      }
      d.tally.gamesAdded += static_cast<int>(games.size() - first);
    }
  }
}

void changeTexts(Deriver& d) {
  for (int i = countFor(d, 5000); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame&) { return true; });
    if (!g) return;
    // Cuts off the old qualifier: "Space Wars (Japan)" goes in as "Space Wars". Without " (", find
    // returns npos and substr keeps the whole text.
    g->description = makeDescription(d.r, g->description.substr(0, g->description.find(" (")));
    ++d.tally.descriptionsChanged;
  }
  for (int i = countFor(d, 10000); i > 0; --i) {
    GenGame* g = pickGame(d, [](const GenGame&) { return true; });
    if (!g) return;
    switch (below(d.r, 4)) {
      case 0: g->year = makeYear(d.r); break;
      case 1: g->manufacturer = makeManufacturer(d.r); break;
      case 2: g->driverStatus = static_cast<uint8_t>(below(d.r, 3)); break;
      default: g->extrasSeed = static_cast<uint32_t>(nextRandom(d.r)); break;
    }
    ++d.tally.othersChanged;
  }
}

}  // namespace

ChangeTally deriveNextRelease(GenRelease& release) {
  Deriver d{release, forkRandom(release.seed, 2), {}, {}, {}};
  // Wide gaps leave room for insertions: game 0 gets 65536, game 1 gets 131072.
  for (size_t i = 0; i < release.games.size(); ++i) release.games[i].orderKey = (i + 1) * kOrderStep;
  reindex(d);
  swapParents(d);
  moveClones(d);
  renameRoms(d);
  redumpRoms(d);
  restoreMerges(d);
  dropMerges(d);
  addRoms(d);
  removeRoms(d);
  renameGames(d);
  removeGames(d);
  addGames(d);
  changeTexts(d);
  // Comes last, because it moves games and voids the positions in the indices. Equal keys, which
  // two clones can draw by chance, keep their vector order; removed games are sorted along, still
  // marked.
  std::stable_sort(release.games.begin(), release.games.end(),
                   [](const GenGame& a, const GenGame& b) { return a.orderKey < b.orderKey; });
  return d.tally;
}
