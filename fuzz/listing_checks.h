// Checks a loaded Dat: its content against the reference reader (for a
// listinfo text), its structure and the invariants of its indices, and the
// answers of the three lookups.
#ifndef ROMDELTA_FUZZ_LISTING_CHECKS_H_
#define ROMDELTA_FUZZ_LISTING_CHECKS_H_

#include <string_view>

#include "listing/listing.h"

// Aborts with a message when the Dat, loaded by parseListing, disagrees
// with what the text says, or breaks a rule of checkIndexedDat.
void checkLoadedDat(Dat& dat, std::string_view text);

// Aborts with a message when an indexed Dat, however it was read, breaks a
// rule of its structure, its indices or its lookups.
void checkIndexedDat(Dat& dat);

#endif  // ROMDELTA_FUZZ_LISTING_CHECKS_H_
