// Whether listinfo text begins with a header block: its first statement
// opens a "clrmamepro" or "emulator" block. The front door uses it to tell
// a listing that holds no game yet (a header alone) from a file that is
// no listing at all (a README, a file of another kind, an empty file).
//
// The first token is the first run of bytes other than blanks (space,
// tab, CR, LF) after an optional UTF-8 byte-order mark; it must be
// "clrmamepro" or "emulator", written so, and the block must open: the
// word is followed by "(" directly or as the next token, on the same line
// or a later one.
#ifndef ROMDELTA_LISTING_LISTINFO_LISTINFO_HEADER_H_
#define ROMDELTA_LISTING_LISTINFO_LISTINFO_HEADER_H_

#include <string_view>

bool opensHeaderBlock(std::string_view text);

#endif  // ROMDELTA_LISTING_LISTINFO_LISTINFO_HEADER_H_
