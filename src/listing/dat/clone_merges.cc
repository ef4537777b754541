// See clone_merges.h. Positions in the tables are 32-bit like every other
// position in the records. The ROM tables hold, for each game, its ROM
// positions in [firstRom, firstRom + romCount) sorted within that range,
// so a game's sorted ROMs are found at the same place as its ROM run.
#include "listing/dat/clone_merges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listing/dat/dat_index.h"
#include "listing/dat/disk_order.h"
#include "listing/dat/text_order.h"

namespace {

// A game's place in name order: the first eight bytes of its name
// (text_order.h), which decide most comparisons without a look at the
// name itself, and its position, which decides between equal names.
struct NameKey {
  uint64_t prefix;
  uint32_t game;
};

// The position of the first game in document order named `name`, or -1.
int64_t findParent(const Dat& dat, const std::vector<NameKey>& byName, std::string_view name) {
  const uint64_t prefix = leadingBytes(name);
  auto it = std::lower_bound(byName.begin(), byName.end(), name, [&](const NameKey& k, std::string_view n) {
    if (k.prefix != prefix) return k.prefix < prefix;
    return compareText(dat.games[k.game].name, n) < 0;
  });
  if (it == byName.end() || !sameText(dat.games[it->game].name, name)) return -1;
  return it->game;
}

// Parents with at most this many ROMs are searched from end to end.
constexpr uint32_t kLinearSearchRoms = 16;

// The parent ROM that a clone ROM's merge name comes from, or nullptr,
// found by going through the parent's run in document order.
const Rom* mergeSourceInRun(const Dat& dat, const Game& parent, const Rom& rom) {
  const Rom* first = nullptr;
  for (uint32_t i = parent.firstRom; i < parent.firstRom + parent.romCount; ++i) {
    const Rom& candidate = dat.roms[i];
    if (!sameText(candidate.crc, rom.crc)) continue;
    if (sameText(candidate.name, rom.name)) return &candidate;
    if (!first) first = &candidate;
  }
  return first;
}

// The same through the parent's sorted tables.
const Rom* mergeSource(const Dat& dat, const Game& parent, const Rom& rom,
                       const std::vector<uint32_t>& byCrcName,
                       const std::vector<uint32_t>& byCrc) {
  const auto first = parent.firstRom;
  const auto last = parent.firstRom + parent.romCount;
  const Rom* roms = dat.roms.data();
  auto named = std::lower_bound(byCrcName.begin() + first, byCrcName.begin() + last, rom,
                                [&](uint32_t p, const Rom& r) {
                                  if (int c = compareText(roms[p].crc, r.crc)) return c < 0;
                                  return compareText(roms[p].name, r.name) < 0;
                                });
  if (named != byCrcName.begin() + last && sameText(roms[*named].crc, rom.crc) &&
      sameText(roms[*named].name, rom.name))
    return &roms[*named];
  auto any = std::lower_bound(byCrc.begin() + first, byCrc.begin() + last, rom,
                              [&](uint32_t p, const Rom& r) {
                                return compareText(roms[p].crc, r.crc) < 0;
                              });
  if (any != byCrc.begin() + last && sameText(roms[*any].crc, rom.crc)) return &roms[*any];
  return nullptr;
}

// Disks merge alike, on SHA1 (in lower case) instead of CRC: the parent
// disk of the same SHA1 and name, else the first of that SHA1 in document
// order. A parent of more than a few disks has its disk positions sorted,
// within its run, once by (SHA1, name, position) and once by (SHA1,
// position), and is searched there by binary search.
struct DiskTables {
  std::vector<uint32_t> bySha1Name;
  std::vector<uint32_t> bySha1;
  std::vector<bool> sorted;  // per game: its runs in the tables are sorted
};

void sortDisksOf(const Dat& dat, size_t parent, DiskTables& t) {
  const Game& p = dat.games[parent];
  if (t.sorted[parent] || p.diskCount <= kLinearSearchRoms) return;
  t.sorted[parent] = true;
  const Disk* disks = dat.disks.data();
  std::sort(t.bySha1Name.begin() + p.firstDisk, t.bySha1Name.begin() + p.firstDisk + p.diskCount,
            [&](uint32_t a, uint32_t b) {
              if (int c = compareSha1(disks[a].sha1, disks[b].sha1)) return c < 0;
              if (int c = compareText(disks[a].name, disks[b].name)) return c < 0;
              return a < b;
            });
  std::sort(t.bySha1.begin() + p.firstDisk, t.bySha1.begin() + p.firstDisk + p.diskCount,
            [&](uint32_t a, uint32_t b) {
              const int c = compareSha1(disks[a].sha1, disks[b].sha1);
              return c != 0 ? c < 0 : a < b;
            });
}

const Disk* diskMergeSource(const Dat& dat, const Game& parent, const Disk& disk, const DiskTables& t) {
  const uint32_t first = parent.firstDisk, last = parent.firstDisk + parent.diskCount;
  const Disk* disks = dat.disks.data();
  if (parent.diskCount <= kLinearSearchRoms) {
    const Disk* found = nullptr;
    for (uint32_t i = first; i < last; ++i) {
      if (!sameSha1(disks[i].sha1, disk.sha1)) continue;
      if (sameText(disks[i].name, disk.name)) return &disks[i];
      if (!found) found = &disks[i];
    }
    return found;
  }
  auto named = std::lower_bound(t.bySha1Name.begin() + first, t.bySha1Name.begin() + last, disk,
                                [&](uint32_t p, const Disk& d) {
                                  if (int c = compareSha1(disks[p].sha1, d.sha1)) return c < 0;
                                  return compareText(disks[p].name, d.name) < 0;
                                });
  if (named != t.bySha1Name.begin() + last && sameSha1(disks[*named].sha1, disk.sha1) &&
      sameText(disks[*named].name, disk.name))
    return &disks[*named];
  auto any = std::lower_bound(t.bySha1.begin() + first, t.bySha1.begin() + last, disk,
                              [&](uint32_t p, const Disk& d) { return compareSha1(disks[p].sha1, d.sha1) < 0; });
  if (any != t.bySha1.begin() + last && sameSha1(disks[*any].sha1, disk.sha1)) return &disks[*any];
  return nullptr;
}

}  // namespace

void settleDerivedMerges(Dat& dat, RomSortScratch& scratch) {
  const size_t gameCount = dat.games.size();
  bool anyClone = false;
  for (const Game& g : dat.games) anyClone = anyClone || !sameText(g.parentName, g.name);
  if (anyClone) {
    // Games by name, equal names in document order (the position decides
    // the ties, so the sort needs no buffer of its own).
    std::vector<NameKey> byName(gameCount);
    for (size_t i = 0; i < gameCount; ++i)
      byName[i] = {leadingBytes(dat.games[i].name), static_cast<uint32_t>(i)};
    std::sort(byName.begin(), byName.end(), [&](const NameKey& a, const NameKey& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      const int c = compareText(dat.games[a.game].name, dat.games[b.game].name);
      return c != 0 ? c < 0 : a.game < b.game;
    });
    // Each clone's parent, or -1; and the parents with many ROMs, whose
    // runs are searched through sorted tables rather than from end to end.
    std::vector<int64_t> parentOf(gameCount, -1);
    std::vector<uint32_t> byCrcName(dat.roms.size());
    for (size_t i = 0; i < byCrcName.size(); ++i) byCrcName[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> byCrc(byCrcName);
    std::vector<bool> sorted(gameCount, false);
    DiskTables diskTables;
    diskTables.bySha1Name.resize(dat.disks.size());
    for (size_t i = 0; i < dat.disks.size(); ++i) diskTables.bySha1Name[i] = static_cast<uint32_t>(i);
    diskTables.bySha1 = diskTables.bySha1Name;
    diskTables.sorted.assign(gameCount, false);
    const Rom* roms = dat.roms.data();
    for (size_t c = 0; c < gameCount; ++c) {
      const Game& clone = dat.games[c];
      if (sameText(clone.parentName, clone.name) || (clone.romCount == 0 && clone.diskCount == 0)) continue;
      const int64_t parent = findParent(dat, byName, clone.parentName);
      parentOf[c] = parent;
      if (parent >= 0) sortDisksOf(dat, static_cast<size_t>(parent), diskTables);
      if (parent < 0 || sorted[static_cast<size_t>(parent)]) continue;
      const Game& p = dat.games[static_cast<size_t>(parent)];
      if (p.romCount <= kLinearSearchRoms) continue;
      sorted[static_cast<size_t>(parent)] = true;
      std::sort(byCrc.begin() + p.firstRom, byCrc.begin() + p.firstRom + p.romCount,
                [&](uint32_t a, uint32_t b) {
                  const int k = compareText(roms[a].crc, roms[b].crc);
                  return k != 0 ? k < 0 : a < b;
                });
      std::sort(byCrcName.begin() + p.firstRom, byCrcName.begin() + p.firstRom + p.romCount,
                [&](uint32_t a, uint32_t b) {
                  if (int k = compareText(roms[a].crc, roms[b].crc)) return k < 0;
                  if (int k = compareText(roms[a].name, roms[b].name)) return k < 0;
                  return a < b;
                });
    }
    for (size_t c = 0; c < gameCount; ++c) {
      if (parentOf[c] < 0) continue;
      const Game& clone = dat.games[c];
      const Game& p = dat.games[static_cast<size_t>(parentOf[c])];
      for (uint32_t i = clone.firstRom; i < clone.firstRom + clone.romCount; ++i) {
        Rom& rom = dat.roms[i];
        if (rom.crc.empty()) continue;
        const Rom* source = p.romCount <= kLinearSearchRoms
                                ? mergeSourceInRun(dat, p, rom)
                                : mergeSource(dat, p, rom, byCrcName, byCrc);
        if (source) rom.merge = source->name;
      }
      for (uint32_t i = clone.firstDisk; i < clone.firstDisk + clone.diskCount; ++i) {
        Disk& disk = dat.disks[i];
        if (disk.sha1.empty()) continue;
        if (const Disk* source = diskMergeSource(dat, p, disk, diskTables)) disk.merge = source->name;
      }
    }
  }
  for (Game& g : dat.games) closeGame(dat, g, scratch);
}
