// See clone_merges.h. Positions in the tables are 32-bit like every other
// position in the records.
#include "listing/dat/clone_merges.h"

#include <algorithm>

#include "listing/dat/disk_order.h"
#include "listing/dat/text_order.h"

namespace {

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
const Rom* mergeSource(const Dat& dat, const Game& parent, const Rom& rom, const CloneMergeTables& tables) {
  const std::vector<uint32_t>& byCrcName = tables.byCrcName;
  const std::vector<uint32_t>& byCrc = tables.byCrc;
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

// Sorts the parent's ranges of both tables, once per parent. The position
// breaks ties, so the first of equal CRC texts in byCrc is the first in
// document order.
void sortParentTables(const Dat& dat, const Game& p, size_t parent, CloneMergeTables& tables) {
  if (tables.sorted.empty()) {
    tables.sorted.resize(dat.games.size(), 0);
    tables.byCrcName.resize(dat.roms.size());
    tables.byCrc.resize(dat.roms.size());
  }
  if (tables.sorted[parent]) return;
  tables.sorted[parent] = 1;
  const Rom* roms = dat.roms.data();
  const auto begin = static_cast<std::ptrdiff_t>(p.firstRom);
  const auto end = begin + static_cast<std::ptrdiff_t>(p.romCount);
  for (uint32_t i = p.firstRom; i < p.firstRom + p.romCount; ++i) tables.byCrcName[i] = tables.byCrc[i] = i;
  std::sort(tables.byCrc.begin() + begin, tables.byCrc.begin() + end, [&](uint32_t a, uint32_t b) {
    const int k = compareText(roms[a].crc, roms[b].crc);
    return k != 0 ? k < 0 : a < b;
  });
  std::sort(tables.byCrcName.begin() + begin, tables.byCrcName.begin() + end, [&](uint32_t a, uint32_t b) {
    if (int k = compareText(roms[a].crc, roms[b].crc)) return k < 0;
    if (int k = compareText(roms[a].name, roms[b].name)) return k < 0;
    return a < b;
  });
}

// Disks merge alike, on SHA1 (in lower case) instead of CRC: the parent
// disk of the same SHA1 and name, else the first of that SHA1 in document
// order. A parent of more than a few disks has its disk positions sorted,
// within its run, once by (SHA1, name, position) and once by (SHA1,
// position), and is searched there by binary search.
void sortParentDisks(const Dat& dat, const Game& p, size_t parent, CloneMergeTables& t) {
  if (t.disksSorted.empty()) {
    t.disksSorted.resize(dat.games.size(), 0);
    t.bySha1Name.resize(dat.disks.size());
    t.bySha1.resize(dat.disks.size());
  }
  if (t.disksSorted[parent]) return;
  t.disksSorted[parent] = 1;
  const Disk* disks = dat.disks.data();
  const auto begin = static_cast<std::ptrdiff_t>(p.firstDisk);
  const auto end = begin + static_cast<std::ptrdiff_t>(p.diskCount);
  for (uint32_t i = p.firstDisk; i < p.firstDisk + p.diskCount; ++i) t.bySha1Name[i] = t.bySha1[i] = i;
  std::sort(t.bySha1Name.begin() + begin, t.bySha1Name.begin() + end, [&](uint32_t a, uint32_t b) {
    if (int c = compareSha1(disks[a].sha1, disks[b].sha1)) return c < 0;
    if (int c = compareText(disks[a].name, disks[b].name)) return c < 0;
    return a < b;
  });
  std::sort(t.bySha1.begin() + begin, t.bySha1.begin() + end, [&](uint32_t a, uint32_t b) {
    const int c = compareSha1(disks[a].sha1, disks[b].sha1);
    return c != 0 ? c < 0 : a < b;
  });
}

const Disk* diskMergeSource(const Dat& dat, const Game& parent, const Disk& disk, const CloneMergeTables& t) {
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

void deriveCloneMerges(Dat& dat, const Game& clone, size_t parent, CloneMergeTables& tables) {
  const Game& p = dat.games[parent];
  if (p.romCount > 0 && clone.romCount > 0) {
    const bool linear = p.romCount <= kLinearSearchRoms;
    if (!linear) sortParentTables(dat, p, parent, tables);
    for (uint32_t i = clone.firstRom; i < clone.firstRom + clone.romCount; ++i) {
      Rom& rom = dat.roms[i];
      if (rom.crc.empty()) continue;
      const Rom* source = linear ? mergeSourceInRun(dat, p, rom) : mergeSource(dat, p, rom, tables);
      if (source) rom.merge = source->name;
    }
  }
  if (p.diskCount > 0 && clone.diskCount > 0) {
    if (p.diskCount > kLinearSearchRoms) sortParentDisks(dat, p, parent, tables);
    for (uint32_t i = clone.firstDisk; i < clone.firstDisk + clone.diskCount; ++i) {
      Disk& disk = dat.disks[i];
      if (disk.sha1.empty()) continue;
      if (const Disk* source = diskMergeSource(dat, p, disk, tables)) disk.merge = source->name;
    }
  }
}
