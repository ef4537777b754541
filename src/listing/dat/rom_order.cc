// The run is sorted as small keys: the first eight bytes of each ROM's CRC
// text, which decide most comparisons without a look at the ROMs, and its
// position in the run, which breaks the ties that romLess leaves and so
// makes the sort stable. Short runs (the usual game has a handful of ROMs)
// sort their keys by insertion, longer ones with std::sort, in n log n.
// The ROMs are then put in the keys' order in place, cycle by cycle.
#include "listing/dat/rom_order.h"

#include <algorithm>

namespace {

constexpr size_t kInsertionLimit = 24;

}  // namespace

void sortRomRun(std::span<Rom> run, RomSortScratch& scratch) {
  const size_t n = run.size();
  if (n < 2) return;
  std::vector<RomSortKey>& keys = scratch.keys;
  keys.resize(n);
  for (size_t i = 0; i < n; ++i) keys[i] = {leadingBytes(run[i].crc), static_cast<uint32_t>(i)};
  auto less = [&](const RomSortKey& a, const RomSortKey& b) {
    if (a.crcPrefix != b.crcPrefix) return a.crcPrefix < b.crcPrefix;
    if (romLess(run[a.position], run[b.position])) return true;
    if (romLess(run[b.position], run[a.position])) return false;
    return a.position < b.position;
  };
  if (n <= kInsertionLimit) {
    for (size_t i = 1; i < n; ++i) {
      const RomSortKey moving = keys[i];
      size_t j = i;
      for (; j > 0 && less(moving, keys[j - 1]); --j) keys[j] = keys[j - 1];
      keys[j] = moving;
    }
  } else {
    std::sort(keys.begin(), keys.end(), less);
  }
  // Put every ROM where its key stands, cycle by cycle, in place: keys[j]
  // names the ROM that belongs at j, and afterwards names j itself.
  for (size_t i = 0; i < n; ++i) {
    if (keys[i].position == i) continue;
    const Rom moving = run[i];
    size_t j = i;
    for (;;) {
      const size_t from = keys[j].position;
      keys[j].position = static_cast<uint32_t>(j);
      if (from == i) {
        run[j] = moving;
        break;
      }
      run[j] = run[from];
      j = from;
    }
  }
}
