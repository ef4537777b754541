// The front door's part for listings that come in an archive or a
// compressed file (archive_reader.h): the test open of initDat and the
// loading of loadDat, each printing its own messages.
#ifndef ROMDELTA_LISTING_ARCHIVED_LISTING_H_
#define ROMDELTA_LISTING_ARCHIVED_LISTING_H_

#include <cstdio>
#include <string_view>

#include "listing/dat/dat.h"
#include "listing/listing_kind.h"
#include "system/system.h"

// initDat's check of dat.openPath, open as f: when it is a regular file
// whose first bytes show an archive or a compressed stream, that it holds
// the listing (dat.member, or its only file); when it is plain, that no
// member was named. Prints "Error opening %s" (for an archive without that
// member, with the files it holds) to standard output and returns 1, or
// returns 0: also when the archive is damaged, which loading reports. A
// pipe cannot be read twice: it is checked as it loads.
int testOpenListingFile(const Dat& dat, FILE* f);

// Loads the listing from f, whose first bytes (`start`, already read from
// it) show this archive or compressed kind: decompresses it into one
// buffer and has the XML or listinfo reader build the Dat from it.
// Returns 0, or 1 after ending the pending "Loading" line (on standard
// output, or in `held`) and
// printing one message: "Error reading %s: %s" with the reason for a
// damaged archive, "Failed to allocate memory for dat" when the content
// exceeds what may be held, the XML reader's messages, and for a pipe the
// messages of the test open.
int loadArchivedListing(Dat& dat, FILE* f, ListingKind kind, std::string_view start,
                        HeldLines* held);

struct UnpackedBytes;

// Builds the Dat from a listing's decompressed bytes (XML, listinfo text
// in UTF-8 or UTF-16; a listinfo listing takes the bytes over). Returns 0,
// or 1 after ending the pending "Loading" line with one message, the Dat
// released.
int parseUnpackedListing(Dat& dat, UnpackedBytes& bytes, HeldLines* held);

#endif  // ROMDELTA_LISTING_ARCHIVED_LISTING_H_
