// Loads a listing held in memory the way loadDat loads a file: as XML when
// its first byte other than a UTF-8 byte-order mark and blanks is "<", else
// as listinfo text.
#ifndef ROMDELTA_FUZZ_LISTING_TEXT_H_
#define ROMDELTA_FUZZ_LISTING_TEXT_H_

#include <string_view>

#include "listing/dat/dat.h"

// Whether loadDat would read this text as an XML listing.
bool looksLikeXml(std::string_view text);

// Fills and indexes the Dat. Returns false when an XML listing is refused;
// the Dat is then empty and the error was checked to carry a message.
bool loadListingText(Dat& dat, std::string_view text);

#endif  // ROMDELTA_FUZZ_LISTING_TEXT_H_
