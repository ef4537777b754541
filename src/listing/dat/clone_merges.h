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
// settleDerivedMerges does this once the whole listing is read, while the
// games still stand in document order and each game's ROM run is still in
// document order (the reader has not called closeGame yet), and then calls
// closeGame for every game: the merge name is part of the ROM order, so
// the runs are sorted only once their merge names are set. Working storage
// is a few tables of positions (games by name, each clone's parent, and,
// for parents of more than a few ROMs, their ROMs by CRC text and name and
// by CRC text alone, and the same for disks by SHA1), nothing per game,
// ROM or disk. A parent of a few ROMs is
// searched from end to end; a larger one through its sorted tables, by
// binary search, so a listing costs n log n whatever its games hold.
#ifndef ROMDELTA_LISTING_DAT_CLONE_MERGES_H_
#define ROMDELTA_LISTING_DAT_CLONE_MERGES_H_

#include "listing/dat/dat.h"
#include "listing/dat/rom_order.h"

// Sets the derived merge names of the Dat's clones, then closes every game
// (dat_index.h). Throws std::bad_alloc when memory runs out.
void settleDerivedMerges(Dat& dat, RomSortScratch& scratch);

#endif  // ROMDELTA_LISTING_DAT_CLONE_MERGES_H_
