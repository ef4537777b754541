// ROM order: a game's ROMs sorted by CRC text, then name, merge name and
// size text, equal ROMs keeping their order in the file. Every key is
// compared byte-wise on unsigned bytes, a prefix sorting first, so the order
// is total and the same on every platform.
#ifndef ROMDELTA_LISTING_DAT_ROM_ORDER_H_
#define ROMDELTA_LISTING_DAT_ROM_ORDER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "listing/dat/dat.h"
#include "listing/dat/text_order.h"

// Whether a sorts before b by (CRC text, name, merge name, size text).
inline bool romLess(const Rom& a, const Rom& b) {
  if (int c = compareText(a.crc, b.crc)) return c < 0;
  if (int c = compareText(a.name, b.name)) return c < 0;
  if (int c = compareText(a.merge, b.merge)) return c < 0;
  return compareText(a.size, b.size) < 0;
}

// A ROM's place in a run being sorted: the first eight bytes of its CRC
// text (text_order.h) and its position in the run.
struct RomSortKey {
  uint64_t crcPrefix;
  uint32_t position;
};

// Reusable working storage for sorting ROM runs, so that sorting a game's
// run allocates nothing once the buffers have grown to the largest game.
struct RomSortScratch {
  std::vector<RomSortKey> keys;
};

// Sorts one game's ROM run into ROM order, stably.
void sortRomRun(std::span<Rom> run, RomSortScratch& scratch);

#endif  // ROMDELTA_LISTING_DAT_ROM_ORDER_H_
