// Listings renamed between two packs: a listing removed and a listing
// added that hold mostly the same games are one listing under a new name
// (a system renamed by its DAT project: folder, file and header alike).
//
// Once every entry of run.pairs has been loaded and findMovedGames has
// run over the records of its games (moved_games.h), an old listing left
// over (kRemoved) and a new one left over (kAdded) pair as one renamed
// listing when both halves hold:
//  - at least half of the old listing's games with ROMs moved to that new
//    listing by the moved-games rule, and
//  - at least half of the new listing's games with ROMs came from that
//    old listing;
// and at least one game moved. An old listing pairs once and a new one
// once: the old listings are taken in key order, each with the new
// listing that most of its games moved to (the first in key order among
// equals) that is still free.
//
// The pair is then an entry of its own, under the new listing's key,
// byContent set and renamedFrom the old key; it is compared and reported
// as any pair, so its games no longer count as moved.
#ifndef ROMDELTA_PACK_RENAMED_LISTINGS_H_
#define ROMDELTA_PACK_RENAMED_LISTINGS_H_

#include <cstdint>
#include <vector>

#include "pack/moved_games.h"
#include "pack/pack.h"

struct RenamedListing {
  uint32_t removed;  // positions in run.pairs
  uint32_t added;
};

// The renamed listings among run.pairs, from run.moved and the records of
// each entry (one per entry, in the same order).
std::vector<RenamedListing> findRenamedListings(const PackRun& run, const std::vector<GameRecords>& records);

// Makes each renamed listing one entry (taking the removed one's place,
// the added one dropped) and puts run.pairs back in their order
// (pack_pairing.h). Returns, for each entry of run.pairs now, its
// position before.
std::vector<uint32_t> pairRenamedListings(PackRun& run, const std::vector<RenamedListing>& renamed);

#endif  // ROMDELTA_PACK_RENAMED_LISTINGS_H_
