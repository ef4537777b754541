// Pairing the listings of two packs.
//
// Listings pair by equal keys. A key that two or more listings of one side
// hold pairs none of them: each is kNotPaired, and takes no further part.
// The listings left over (their key unique on their side but absent from
// the other) then pair by header name, where a name is held by exactly
// one left-over of each side; left-overs with an empty header name never
// pair so. What remains is removed (old) or added (new); once the games
// of those are known, some may pair as renamed listings
// (renamed_listings.h). The pairs come
// out in byte order of their keys; entries of one key (a key held several
// times, a listing removed beside one added under the same key after a
// header-name pairing) keep the old side first, then file order.
#ifndef ROMDELTA_PACK_PACK_PAIRING_H_
#define ROMDELTA_PACK_PACK_PAIRING_H_

#include <vector>

#include "pack/pack.h"

// Fills run.pairs from the listings of run.oldSide and run.newSide.
void pairListings(PackRun& run);

// The order of run.pairs: whether entry a comes before entry b.
bool pairComesBefore(const ListingPair& a, const ListingPair& b);

#endif  // ROMDELTA_PACK_PACK_PAIRING_H_
