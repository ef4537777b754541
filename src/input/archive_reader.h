// Reading a listing out of an archive (ZIP, 7z, tar) or a compressed
// stream (gzip, xz, bzip2, zstd, which may hold a tar), with libarchive.
//
// An archive holds the listing as its only file, or as the member the
// user named (member_path.h); directories and other entries that are not
// files do not count. A compressed stream holds the listing itself, or a
// tar, told by the kind of its first decompressed bytes (listing_kind.h).
// Each call walks the whole archive: every file is listed, so a member
// named twice is found ambiguous, and the data of the chosen one is
// decompressed: streamed into a piece stream (piece_stream.h) that a
// reader on another thread takes it from as it comes, the reader stopping
// the extraction when it stops; or else collected into one buffer.
//
// The collected buffer never holds more than a bound (memory_bound.h): the
// size an archive claims only sizes the first allocation, so a member that
// expands past the bound fails as out of memory, whatever it claims. A
// pipe holding a ZIP or a 7z is held in memory first, within the bound.
// Every kind but gzip checks its own data (ZIP, 7z and bzip2 by CRC-32,
// xz by its check, zstd by its checksum when the stream carries one);
// libarchive does not check a gzip stream's trailer, so the reader
// compares the CRC-32 and length of everything decompressed with it. A
// stream of several gzip members concatenated carries only the last
// member's trailer there and so fails that check.
#ifndef ROMDELTA_INPUT_ARCHIVE_READER_H_
#define ROMDELTA_INPUT_ARCHIVE_READER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input/archive_input.h"
#include "input/listing_kind.h"
#include "input/piece_stream.h"

enum class UnpackStatus {
  kOk,
  kNotAnArchive,  // a member was named, but the stream holds no archive
  kNoSuchMember,  // no member named and not one file, or no file (or several) of that name
  kDamaged,       // the archive or stream cannot be decompressed; see reason
  kReadError,     // reading the file failed
  kNoMemory,      // the content exceeds the bound, or memory ran out
};

// Decompressed bytes, obtained with malloc and grown with realloc (which
// moves large blocks without copying where the platform can).
struct UnpackedBytes {
  char* bytes = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  UnpackedBytes() = default;
  UnpackedBytes(const UnpackedBytes&) = delete;
  UnpackedBytes& operator=(const UnpackedBytes&) = delete;
  UnpackedBytes(UnpackedBytes&& other) noexcept
      : bytes(other.bytes), size(other.size), capacity(other.capacity) {
    other.bytes = nullptr;
    other.size = other.capacity = 0;
  }
  ~UnpackedBytes();
  // Hands the bytes over to the caller, who frees them with std::free.
  char* release();
};

struct Unpacking {
  // What to read.
  ListingKind kind = ListingKind::kPlain;
  std::string_view member;  // empty: the only file
  bool extract = false;     // false: only check that the listing is there
  bool extractAll = false;  // an archive: every file into `members` (member and extract unused)
  size_t bound = 0;         // the most bytes the listing may take
  PieceStream* pieces = nullptr;  // when set, the listing is streamed there, not collected
  // What was found.
  UnpackStatus status = UnpackStatus::kOk;
  const char* reason = "";         // kDamaged: a few words, static text
  std::vector<std::string> files;  // the archive's files, in its order
  bool archiveFound = false;       // an archive, or a compressed stream holding a tar
  UnpackedBytes listing;           // kOk with extract, collected: the listing's bytes
  std::vector<UnpackedBytes> members;  // kOk with extractAll: each file's bytes, as `files`
};

// Reads the input as u says and sets u.status (and the other results).
// The input is an archive or compressed kind, u.kind.
void unpackListing(ArchiveInput& input, Unpacking& u);

#endif  // ROMDELTA_INPUT_ARCHIVE_READER_H_
