// Comparison of the disks (CHDs) of one pairing.
//
// Disks pair in three passes over the two disk runs, each in disk order
// (name, then SHA1 in lower case, then merge name; see disk_order.h):
//  1. a new disk pairs with an old disk of the same name and SHA1: it is
//     unchanged, or a merge change when the merge names differ. A walk of
//     both runs on (name, SHA1) pairs equal disks in run order, so that
//     afterwards no unpaired old disk has the name and SHA1 of an unpaired
//     new one;
//  2. a new disk still unpaired whose SHA1 is not empty pairs with the
//     first unpaired old disk (in run order) of the same SHA1, whose name
//     then differs: a rename. The unpaired old disks are sorted by (SHA1,
//     run position) once, and a skip list (nextFree, with its paths
//     halved) passes over those taken, so a pass costs n log n whatever
//     the runs hold;
//  3. a new disk still unpaired pairs with an unpaired old disk of the
//     same name, in run order within the name: a change (another SHA1,
//     undumped to dumped included).
// A new disk left over is an addition, an old disk left over a removal. The
// DiskChanges are appended kind by kind in the order of the report's words
// (renames, removals, merge changes, changes, additions), the removals in
// the old run's order and the others in the new run's. A game alone (added
// or removed) has every disk added or removed. The scratch vectors only
// grow, so a run allocates nothing once they fit the largest game.
#include <algorithm>

#include "compare/compare.h"
#include "listing/dat/disk_order.h"
#include "listing/dat/text_order.h"

namespace {

constexpr uint32_t kDiskFlags =
    CHG_DISK_RENAMED | CHG_DISK_REMOVED | CHG_DISK_MERGE_CHANGED | CHG_DISK_CHANGED | CHG_DISK_ADDED;

int compareNameAndSha1(const Disk& a, const Disk& b) {
  if (int c = compareText(a.name, b.name)) return c;
  return compareSha1(a.sha1, b.sha1);
}

void pairDisks(DiskScratch& s, size_t o, size_t n, uint32_t flag) {
  s.oldPartner[o] = static_cast<int32_t>(n);
  s.newPartner[n] = static_cast<int32_t>(o);
  s.newFlags[n] = flag;
}

// Pass 1: equal names and SHA1s.
void pairEqual(std::span<const Disk> O, std::span<const Disk> N, DiskScratch& s) {
  size_t o = 0, n = 0;
  while (o < O.size() && n < N.size()) {
    const int order = compareNameAndSha1(O[o], N[n]);
    if (order < 0) {
      ++o;
    } else if (order > 0) {
      ++n;
    } else {
      pairDisks(s, o, n, sameText(O[o].merge, N[n].merge) ? 0 : CHG_DISK_MERGE_CHANGED);
      ++o, ++n;
    }
  }
}

// The first entry at or after k that is not taken (nextFree[k] == k when
// entry k is free; size() is the end).
uint32_t firstFree(std::vector<uint32_t>& nextFree, uint32_t k) {
  while (nextFree[k] != k) {
    nextFree[k] = nextFree[nextFree[k]];
    k = nextFree[k];
  }
  return k;
}

// Pass 2: equal non-empty SHA1s under other names.
void pairRenames(std::span<const Disk> O, std::span<const Disk> N, DiskScratch& s) {
  s.bySha1.clear();
  for (size_t o = 0; o < O.size(); ++o)
    if (s.oldPartner[o] < 0 && !O[o].sha1.empty()) s.bySha1.push_back(static_cast<uint32_t>(o));
  if (s.bySha1.empty()) return;
  std::sort(s.bySha1.begin(), s.bySha1.end(), [&](uint32_t a, uint32_t b) {
    if (int c = compareSha1(O[a].sha1, O[b].sha1)) return c < 0;
    return a < b;
  });
  const uint32_t count = static_cast<uint32_t>(s.bySha1.size());
  s.nextFree.resize(count + 1);
  for (uint32_t k = 0; k <= count; ++k) s.nextFree[k] = k;
  for (size_t n = 0; n < N.size(); ++n) {
    if (s.newPartner[n] >= 0 || N[n].sha1.empty()) continue;
    auto at = std::lower_bound(s.bySha1.begin(), s.bySha1.end(), N[n].sha1,
                               [&](uint32_t o, std::string_view key) { return compareSha1(O[o].sha1, key) < 0; });
    const uint32_t k = firstFree(s.nextFree, static_cast<uint32_t>(at - s.bySha1.begin()));
    if (k == count || !sameSha1(O[s.bySha1[k]].sha1, N[n].sha1)) continue;
    pairDisks(s, s.bySha1[k], n, CHG_DISK_RENAMED);
    s.nextFree[k] = k + 1;
  }
}

// Pass 3: equal names, another SHA1.
void pairChanges(std::span<const Disk> O, std::span<const Disk> N, DiskScratch& s) {
  size_t o = 0, n = 0;
  while (o < O.size() && n < N.size()) {
    const int order = compareText(O[o].name, N[n].name);
    if (order < 0) {
      ++o;
    } else if (order > 0) {
      ++n;
    } else if (s.oldPartner[o] >= 0) {
      ++o;
    } else if (s.newPartner[n] >= 0) {
      ++n;
    } else {
      pairDisks(s, o, n, CHG_DISK_CHANGED);
      ++o, ++n;
    }
  }
}

}  // namespace

uint32_t compareDisks(GameDiskChange& change, const Dat& oldDat, const Game* oldGame,
                      const Dat& newDat, const Game* newGame, std::vector<DiskChange>& diskChanges,
                      DiskScratch& s) {
  const std::span<const Disk> O = oldGame ? disksOf(oldDat, *oldGame) : std::span<const Disk>();
  const std::span<const Disk> N = newGame ? disksOf(newDat, *newGame) : std::span<const Disk>();
  if (O.empty() && N.empty()) return 0;
  s.oldPartner.assign(O.size(), -1);
  s.newPartner.assign(N.size(), -1);
  s.newFlags.assign(N.size(), CHG_DISK_ADDED);
  if (!O.empty() && !N.empty()) {
    pairEqual(O, N, s);
    pairRenames(O, N, s);
    pairChanges(O, N, s);
  }
  uint32_t flags = 0;
  for (size_t n = 0; n < N.size(); ++n) flags |= s.newFlags[n];
  for (size_t o = 0; o < O.size(); ++o)
    if (s.oldPartner[o] < 0) flags |= CHG_DISK_REMOVED;
  if (!(flags & kDiskFlags)) return 0;

  const size_t first = diskChanges.size();
  for (uint32_t kind : {CHG_DISK_RENAMED, CHG_DISK_REMOVED, CHG_DISK_MERGE_CHANGED, CHG_DISK_CHANGED,
                        CHG_DISK_ADDED}) {
    if (!(flags & kind)) continue;
    if (kind == CHG_DISK_REMOVED) {
      for (size_t o = 0; o < O.size(); ++o)
        if (s.oldPartner[o] < 0) diskChanges.push_back({&O[o], nullptr, kind});
      continue;
    }
    for (size_t n = 0; n < N.size(); ++n) {
      if (s.newFlags[n] != kind) continue;
      const Disk* oldDisk = s.newPartner[n] >= 0 ? &O[static_cast<size_t>(s.newPartner[n])] : nullptr;
      diskChanges.push_back({oldDisk, &N[n], kind});
    }
  }

  uint32_t gameFlags = 0;
  if (!newGame) {
    gameFlags = CHG_GAME_REMOVED;
  } else if (!oldGame) {
    gameFlags = CHG_GAME_ADDED;
  } else {
    if (!sameText(oldGame->name, newGame->name)) gameFlags |= CHG_GAME_RENAMED;
    if (!sameText(oldGame->parentName, newGame->parentName)) gameFlags |= CHG_PARENT_CHANGED;
  }
  change.oldGame = oldGame;
  change.newGame = newGame;
  change.flags = gameFlags | flags;
  change.diskChanges = static_cast<uint32_t>(first);
  change.diskChangeCount = static_cast<int32_t>(diskChanges.size() - first);
  return flags;
}
