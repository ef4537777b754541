// What kind of file a listing comes in, told from its first bytes alone
// (never from its name): an archive (ZIP, 7z, tar), a compressed stream
// (gzip, xz, bzip2, zstd; it may hold a tar), or anything else, which is
// read as the listing itself (XML or listinfo text by content).
//
// Each kind is recognised by the signature its format puts at a fixed
// place: ZIP by a local file header or an empty archive's end record at
// byte 0, 7z, gzip (with the deflate method), xz and zstd by their magic
// numbers, bzip2 by "BZh", a block size digit and the magic of a first
// block or of the stream end, tar by "ustar" at byte 257 (POSIX and GNU
// headers; an old header without it is taken for text). Text cannot
// start so: every signature but tar's begins with a byte that a listing
// does not begin with, or with a sequence no listing has.
#ifndef ROMDELTA_INPUT_LISTING_KIND_H_
#define ROMDELTA_INPUT_LISTING_KIND_H_

#include <cstddef>
#include <string_view>

enum class ListingKind { kPlain, kZip, kSevenZip, kTar, kGzip, kXz, kBzip2, kZstd };

// The bytes that listingKindOf needs at most (a tar header's magic lies
// within its first 512 bytes).
constexpr size_t kListingKindBytes = 512;

// The kind of a file that begins with these bytes (all of a shorter
// file, or at least its first kListingKindBytes).
ListingKind listingKindOf(std::string_view firstBytes);

// Whether the kind is an archive, whose members are named (ZIP, 7z, tar).
inline bool isArchiveKind(ListingKind kind) {
  return kind == ListingKind::kZip || kind == ListingKind::kSevenZip || kind == ListingKind::kTar;
}

// Whether the kind is a compressed stream (gzip, xz, bzip2, zstd).
inline bool isCompressedKind(ListingKind kind) {
  return kind == ListingKind::kGzip || kind == ListingKind::kXz || kind == ListingKind::kBzip2 ||
         kind == ListingKind::kZstd;
}

#endif  // ROMDELTA_INPUT_LISTING_KIND_H_
