// The listinfo reader: listing text in the block form of "game ( name ...
// rom ( name ... crc ... ) )", one statement a line.
//
// This folder (listing/listinfo) turns listinfo bytes into Games and Roms:
// the reader (listinfo_reader.cc) and its tokenizer (tokenizer.h). It uses
// the records and their indexing (listing/dat) and nothing else: it opens
// no file and prints nothing; the front door (listing/listing.h) gets the
// bytes and reports.
#ifndef ROMDELTA_LISTING_LISTINFO_LISTINFO_READER_H_
#define ROMDELTA_LISTING_LISTINFO_LISTINFO_READER_H_

#include <cstddef>

#include "listing/dat/dat.h"

// Builds the Dat from the listinfo bytes [text, text + size), which must
// stay in place while the Dat is used, and indexes it. Throws
// std::bad_alloc when memory runs out.
void readListinfo(Dat& dat, const char* text, size_t size);

#endif  // ROMDELTA_LISTING_LISTINFO_LISTINFO_READER_H_
