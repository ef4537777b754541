// Loads a listing held in memory the way loadDat loads a file: as XML when
// its first character other than a byte-order mark and blanks is "<", as a
// RomCenter DAT when it opens one of its sections (see
// listing/listing_format.h), else as listinfo text, UTF-16 text as its
// UTF-8.
#ifndef ROMDELTA_FUZZ_LISTING_TEXT_H_
#define ROMDELTA_FUZZ_LISTING_TEXT_H_

#include <string_view>

#include "listing/dat/dat.h"

// Whether loadDat would read this text as an XML listing.
bool looksLikeXml(std::string_view text);

// Fills and indexes the Dat. Returns false when an XML listing or a
// RomCenter DAT is refused; the Dat is then empty and the error was checked
// to carry a message (and a RomCenter DAT's, a line).
bool loadListingText(Dat& dat, std::string_view text);

#endif  // ROMDELTA_FUZZ_LISTING_TEXT_H_
