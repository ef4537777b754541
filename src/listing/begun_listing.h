// A listing whose reading begins at its test open, so that the test open
// and the load read the file once between them.
//
// A compressed file (gzip, xz, bzip2, zstd; a tar in one included) can
// only be read from its start, and a member of a tar in it can only be
// found by decompressing everything before it. Its test open is therefore
// the load's own read: the byte source begins (input/byte_source.h), the
// listing's first byte is waited for (the member's header found, or the
// walk at the archive's end without it) and the source is positioned back
// at its start and kept in the Dat, whose load reads on from there. The
// decompressor runs on ahead into the source's ring and waits there: no
// more is held than the ring. Whether a named member comes a second time
// is known only at the archive's end, which the load reaches when it
// reads the listing to its end: the load then fails with the member
// choice, after its "Loading" line.
//
// The bytes of an archive's only file, which a look at the archive kept
// (listing/archive_files.h), are read from memory the same way.
#ifndef ROMDELTA_LISTING_BEGUN_LISTING_H_
#define ROMDELTA_LISTING_BEGUN_LISTING_H_

#include <string>
#include <vector>

#include "input/byte_source.h"
#include "listing/archive_files.h"
#include "listing/dat/dat.h"

struct BegunListing {
  ByteSource source;
  HeldFile held;  // the file's bytes, when the source reads them from memory
};

enum class BeginOutcome {
  kBegun,          // dat.begun holds the source
  kLeftToLoad,     // a failure that the load reports (damage, a read error, no memory)
  kNoSuchMember,   // `files` holds the archive's files
  kNotAnArchive,   // a member named in a compressed listing
  kCannotOpen,
};

// Begins the listing of dat (listingFilePath, dat.member), whose file is a
// regular file that holds a compressed stream: its decompression starts,
// and kBegun leaves the source in dat.begun.
BeginOutcome beginCompressedListing(Dat& dat);

// Waits for the first byte of the listing begun in dat.begun and positions
// the source back at its start: kBegun, or the outcome with dat.begun
// released. Two listings begun before either is confirmed are sought in
// their archives side by side.
BeginOutcome confirmBegunListing(Dat& dat, std::vector<std::string>& files);

// Keeps an archive's only file, file, in dat.begun as a source of its bytes.
void beginHeldListing(Dat& dat, HeldFile&& file);

// Takes the begun listing over from dat; null when there is none.
std::unique_ptr<BegunListing> takeBegunListing(Dat& dat);

#endif  // ROMDELTA_LISTING_BEGUN_LISTING_H_
