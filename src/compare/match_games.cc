// Pairing of the games of two listings.
//
// The game walk goes through both name-sorted game tables together. Equal
// names with equal ROM-set signatures pair directly. An old game whose name
// is gone, or whose ROM set changed under its name, is looked up by its ROM
// set in the new listing: the game found (whatever its name or marks) is its
// partner, which is how a renamed game is recognised (a ROM set without any
// CRC finds none, see below); with none found the old game pairs with its
// same-named game, or with none (a removal).
// Afterwards every new game that no pairing touched pairs with none (an
// addition). Pairings that differ are kept in the order made.
//
// The ROM-set lookup yields the first game in signature index order (by
// signature, then position) whose CRC texts in ROM order are exactly the old
// game's. Equal signatures alone are not enough: empty CRC texts add nothing
// to the signature and the texts are not separated in its stream, so a game
// without ROMs and one of any number of ROMs without CRC share signature 0,
// and CRC-32 itself collides. Pairing such games would report a rename that
// did not happen, and one new game of many ROMs paired with many old games
// would make the change tables grow with their product. A search-made pair
// therefore has equal ROM counts, which keeps the RomChanges of a run within
// twice the ROMs of both listings.
//
// A ROM set none of whose CRC texts holds anything (no ROMs at all, or only
// undumped ROMs without CRC) identifies nothing: every game of the same
// shape has it, devices and mechanical games by the thousand. The lookup
// finds nothing for such an old game, so it pairs by name or is removed,
// and, since a game found has the old game's CRC texts, it never finds such
// a new game either: one left unpaired is an addition. A set with at least
// one non-empty CRC text is looked up whole, its empty texts included.
//
// The cases of one step of the walk: E (equal names) is E1 when the
// signatures are equal too, E2 when the search finds a game, E3 when it
// does not; O (the old name comes first, or the new table has ended) is O1
// when the search finds a game, O2 when it does not; N (the new name comes
// first, or the old table has ended) pairs nothing. E2, O1 and O2 advance
// the old position only, so a new game found by E2 still meets the next old
// game; N advances the new position only.
//
// The walk only decides the pairings; comparing them reads every ROM of
// both listings and waits on memory for most of them. From
// kSideBySidePairings pairings on, the second half of the pairings is
// compared on a second thread into change tables of its own, which are then
// appended to the first half's, their RomChange positions moved by the
// first half's RomChange count (and its DiskChanges by the first half's
// DiskChange count): the tables are exactly those of comparing the
// pairings one after the other. Disks, when asked for, are compared
// pairing by pairing beside the ROMs; they never decide a pairing.
#include <algorithm>
#include <new>
#include <thread>

#include "compare/compare.h"
#include "listing/dat/text_order.h"
#include "system/system.h"

namespace {

// Orders the ROM runs of two games by their CRC texts in ROM order, a
// shorter run first when it is a prefix of the other.
int compareCrcTexts(const Dat& datA, const Game& a, const Dat& datB, const Game& b) {
  std::span<const Rom> runA = romsOf(datA, a);
  std::span<const Rom> runB = romsOf(datB, b);
  const size_t common = std::min(runA.size(), runB.size());
  for (size_t i = 0; i < common; ++i)
    if (int c = runA[i].crc.compare(runB[i].crc)) return c < 0 ? -1 : 1;
  if (runA.size() != runB.size()) return runA.size() < runB.size() ? -1 : 1;
  return 0;
}

// Orders games by ROM set: signature, then CRC texts.
int compareRomSets(const Dat& datA, const Game& a, const Dat& datB, const Game& b) {
  if (a.signature != b.signature) return a.signature < b.signature ? -1 : 1;
  return compareCrcTexts(datA, a, datB, b);
}

// Positions of the new games sorted by (ROM set, position), so that the
// first new game with a given ROM set is one binary search away. It starts
// from the signature index, which is in (signature, position) order; only a
// run of equal signatures whose CRC texts differ needs sorting, stably.
std::vector<uint32_t> sortByRomSet(const Dat& dat) {
  std::vector<uint32_t> order(dat.signatureIndex.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = dat.signatureIndex[i].game;
  auto sameCrcTexts = [&](uint32_t a, uint32_t b) {
    return compareCrcTexts(dat, dat.games[a], dat, dat.games[b]) == 0;
  };
  for (size_t lo = 0, hi; lo < order.size(); lo = hi) {
    bool mixed = false;
    for (hi = lo + 1; hi < order.size() && dat.games[order[hi]].signature ==
                                               dat.games[order[lo]].signature; ++hi)
      mixed = mixed || !sameCrcTexts(order[hi - 1], order[hi]);
    if (mixed)
      std::stable_sort(order.begin() + lo, order.begin() + hi, [&](uint32_t a, uint32_t b) {
        return compareCrcTexts(dat, dat.games[a], dat, dat.games[b]) < 0;
      });
  }
  return order;
}

struct Pairing {
  const Game* oldGame;  // or none: an addition
  const Game* newGame;  // or none: a removal
};

struct Matcher {
  const Dat& oldDat;
  Dat& newDat;
  std::vector<Pairing> pairings;   // in the order made
  std::vector<uint32_t> byRomSet;  // new game positions, see sortByRomSet
};

// Whether one of the game's CRC texts holds something, so that its ROM set
// can tell it from other games.
bool identifiesGame(const Dat& dat, const Game& game) {
  for (const Rom& rom : romsOf(dat, game))
    if (!rom.crc.empty()) return true;
  return false;
}

// The first new game whose ROM set is exactly the old game's, or nullptr;
// always nullptr for a ROM set that identifies nothing.
Game* findGameByRomSet(Matcher& m, const Game& oldGame) {
  if (!identifiesGame(m.oldDat, oldGame)) return nullptr;
  auto it = std::lower_bound(m.byRomSet.begin(), m.byRomSet.end(), oldGame,
                             [&](uint32_t position, const Game& key) {
                               return compareRomSets(m.newDat, m.newDat.games[position],
                                                     m.oldDat, key) < 0;
                             });
  if (it == m.byRomSet.end()) return nullptr;
  Game& found = m.newDat.games[*it];
  return compareRomSets(m.newDat, found, m.oldDat, oldGame) == 0 ? &found : nullptr;
}

void pair(Matcher& m, const Game* oldGame, Game* newGame) {
  m.pairings.push_back({oldGame, newGame});
  if (newGame) newGame->flags |= GAME_MATCHED;
}

// Appends the pairing's disk changes, when they differ, to the disk tables.
void comparePairingDisks(const Dat& oldDat, const Dat& newDat, const Pairing& p, Changes& changes,
                         DiskScratch& scratch) {
  GameDiskChange change;
  if (compareDisks(change, oldDat, p.oldGame, newDat, p.newGame, changes.disks, scratch))
    changes.diskGames.push_back(change);
}

// Compares the pairings in turn, appending their changes to the tables
// (the disk tables too withDisks).
void comparePairings(const Dat& oldDat, const Dat& newDat, std::span<const Pairing> pairings,
                     Changes& changes, bool withDisks) {
  std::vector<RomChange>& roms = changes.roms;
  DiskScratch diskScratch;
  for (const Pairing& p : pairings) {
    if (withDisks) comparePairingDisks(oldDat, newDat, p, changes, diskScratch);
    size_t needed = roms.size() + (p.oldGame ? p.oldGame->romCount : 0) +
                    (p.newGame ? p.newGame->romCount : 0);
    if (needed > roms.capacity()) roms.reserve(std::max(needed, roms.capacity() * 2));
    GameChange change;
    change.romChanges = static_cast<uint32_t>(roms.size());
    if (compareGames(change, oldDat, p.oldGame, newDat, p.newGame, roms))
      changes.games.push_back(change);
  }
}

// Compares the first half of the pairings here and the second half on a
// second thread, then appends the second half's tables; compares them all
// here when no thread can be had.
void comparePairingsSideBySide(const Dat& oldDat, const Dat& newDat,
                               std::span<const Pairing> pairings, Changes& changes, bool withDisks) {
  const size_t half = pairings.size() / 2;
  Changes secondHalf;
  bool secondOutOfMemory = false;
  std::thread second;
  const bool started = startSecondThread(second, [&] {
    try {
      secondHalf.games.reserve(pairings.size() - half);
      comparePairings(oldDat, newDat, pairings.subspan(half), secondHalf, withDisks);
    } catch (const std::bad_alloc&) {
      secondOutOfMemory = true;
    }
  });
  if (!started) {
    comparePairings(oldDat, newDat, pairings, changes, withDisks);
    return;
  }
  try {
    comparePairings(oldDat, newDat, pairings.first(half), changes, withDisks);
  } catch (const std::bad_alloc&) {
    second.join();
    throw;
  }
  second.join();
  // Running out of memory reaches the caller as it would on one thread.
  if (secondOutOfMemory) throw std::bad_alloc();
  const uint32_t moved = static_cast<uint32_t>(changes.roms.size());
  for (GameChange& change : secondHalf.games) change.romChanges += moved;
  changes.games.insert(changes.games.end(), secondHalf.games.begin(), secondHalf.games.end());
  changes.roms.insert(changes.roms.end(), secondHalf.roms.begin(), secondHalf.roms.end());
  const uint32_t movedDisks = static_cast<uint32_t>(changes.disks.size());
  for (GameDiskChange& change : secondHalf.diskGames) change.diskChanges += movedDisks;
  changes.diskGames.insert(changes.diskGames.end(), secondHalf.diskGames.begin(),
                           secondHalf.diskGames.end());
  changes.disks.insert(changes.disks.end(), secondHalf.disks.begin(), secondHalf.disks.end());
}

}  // namespace

int64_t matchGames(const Dat& oldDat, Dat& newDat, Changes& changes, size_t sideBySideFrom,
                   bool withDisks) {
  Matcher m{oldDat, newDat, {}, sortByRomSet(newDat)};
  changes.games.clear();
  changes.roms.clear();
  changes.diskGames.clear();
  changes.disks.clear();
  changes.games.reserve(oldDat.games.size() + newDat.games.size());
  m.pairings.reserve(oldDat.games.size() + newDat.games.size());
  size_t j = 0, k = 0;
  const size_t oldCount = oldDat.games.size();
  const size_t newCount = newDat.games.size();
  while (j < oldCount || k < newCount) {
    if (j == oldCount) {  // case N
      ++k;
      continue;
    }
    const Game& oldGame = oldDat.games[j];
    int order = k == newCount ? -1 : compareText(oldGame.name, newDat.games[k].name);
    if (order > 0) {  // case N
      ++k;
    } else if (order == 0) {
      Game& sameName = newDat.games[k];
      if (oldGame.signature == sameName.signature) {  // E1
        pair(m, &oldGame, &sameName);
        ++j, ++k;
      } else if (Game* found = findGameByRomSet(m, oldGame)) {  // E2
        pair(m, &oldGame, found);
        ++j;
      } else {  // E3
        pair(m, &oldGame, &sameName);
        ++j, ++k;
      }
    } else {  // case O: O1 or O2
      pair(m, &oldGame, findGameByRomSet(m, oldGame));
      ++j;
    }
  }
  for (Game& game : newDat.games)
    if (!(game.flags & GAME_MATCHED)) pair(m, nullptr, &game);
  if (m.pairings.size() >= sideBySideFrom)
    comparePairingsSideBySide(oldDat, newDat, m.pairings, changes, withDisks);
  else
    comparePairings(oldDat, newDat, m.pairings, changes, withDisks);
  return static_cast<int64_t>(changes.games.size());
}
