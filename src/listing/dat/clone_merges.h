// Merge names derived by CRC, for listings that carry none (software
// lists): a clone's ROM whose CRC text is not empty and equals the CRC text
// of a ROM of its parent takes that parent ROM's name as its merge name,
// the parent ROM of the same name when there is one, else the first parent
// ROM with that CRC text in document order. The parent is the first game
// in document order named by the clone's parent name; a clone whose parent
// is not in the listing gets no merge names, and a game naming itself is
// no clone. Clones may stand before or after their parents. Disks take
// merge names alike, on SHA1 (in lower case) instead of CRC: a clone's
// disk with a SHA1 takes the name of its parent's disk of the same SHA1,
// of the same name when there is one, else the first in document order.
//
// indexDatDerivingMerges (dat_index.h) finds each clone's parent once, in
// the name order it sorts the games into, and calls deriveCloneMerges
// while every ROM run is still in document order (no game is closed yet):
// the merge name is part of the ROM order, so the runs are sorted only
// once their merge names are set. A parent of a few ROMs is searched from
// end to end; a larger one through sorted tables of its ROM positions (by
// CRC text and name, and by CRC text alone), sorted on the first search
// and kept for its other clones, by binary search, so a listing costs
// n log n whatever its games hold; disks alike, by SHA1. The tables are
// made only when some parent has more than a few ROMs or disks, nothing is
// allocated per game, ROM or disk.
#ifndef ROMDELTA_LISTING_DAT_CLONE_MERGES_H_
#define ROMDELTA_LISTING_DAT_CLONE_MERGES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "listing/dat/dat.h"

// The sorted tables of the larger parents, reused from clone to clone.
// Both hold, for each such parent, its ROM positions in [firstRom,
// firstRom + romCount) sorted within that range, so a parent's sorted ROMs
// are found at the same place as its ROM run; `sorted` marks the parents
// (by position in the game table) whose ranges are sorted.
struct CloneMergeTables {
  std::vector<uint32_t> byCrcName;
  std::vector<uint32_t> byCrc;
  std::vector<uint8_t> sorted;
  // The same for the disks of the parents of more than a few disks.
  std::vector<uint32_t> bySha1Name;
  std::vector<uint32_t> bySha1;
  std::vector<uint8_t> disksSorted;
};

// Sets the derived merge names of the clone's ROMs and disks from its
// parent, the game at position `parent` of the game table. The runs of
// both must still be in document order. Throws std::bad_alloc when memory runs out.
void deriveCloneMerges(Dat& dat, const Game& clone, size_t parent, CloneMergeTables& tables);

#endif  // ROMDELTA_LISTING_DAT_CLONE_MERGES_H_
