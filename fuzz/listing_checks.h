// Checks a Dat loaded from text by parseListing: its content against the
// reference reader, the invariants of its indices, and the answers of the
// three lookups.
#ifndef ROMDELTA_FUZZ_LISTING_CHECKS_H_
#define ROMDELTA_FUZZ_LISTING_CHECKS_H_

#include <string_view>

#include "listing/listing.h"

// Aborts with a message when the Dat disagrees with what the text says.
void checkLoadedDat(Dat& dat, std::string_view text);

#endif  // ROMDELTA_FUZZ_LISTING_CHECKS_H_
