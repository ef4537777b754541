// Telling an XML listing from listinfo text by its first bytes.
//
// A listing is XML when its first byte that is not a blank (space, tab,
// CR, LF), after an optional UTF-8 byte-order mark, is "<"; every other
// listing is read as listinfo text. A broken byte-order mark is no blank.
#ifndef ROMDELTA_LISTING_LISTING_FORMAT_H_
#define ROMDELTA_LISTING_LISTING_FORMAT_H_

#include <cstdio>
#include <string>

// Reads the start of a listing: an optional UTF-8 byte-order mark, then
// blanks, up to and including the first other byte (or to the end of the
// file). Every byte read is appended to `start`, so that the reader of
// either format can begin with them. Returns true when that first other
// byte is "<".
bool readListingStart(FILE* f, std::string& start);

#endif  // ROMDELTA_LISTING_LISTING_FORMAT_H_
