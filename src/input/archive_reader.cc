// See archive_reader.h.
//
// An archive is read by one libarchive reader that knows only the kind
// its first bytes showed, so nothing else is ever guessed at. A
// compressed stream is read by a first reader (the one decompression
// filter, and the "raw" format that passes the stream's content through)
// and, when its first 512 decompressed bytes are a tar header, a second
// reader for the tar, which takes its bytes from the first one; every
// byte decompressed passes through nextBlock, which keeps the gzip check.
// The tar reader takes the decompressor's blocks as they lie, without a
// copy. A gzip stream is read to its end before its trailer is compared.
//
// Streamed, the listing goes into the piece stream a piece at a time, as
// the reader frees room. Collected, its buffer starts at the size the
// entry claims (or 1 MB) and doubles up to the bound; once it is full at
// the bound, one more byte read means the content is larger than the
// bound allows.
#include "input/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "input/member_path.h"
#include "system/crc32.h"
#include "system/system.h"

namespace {

constexpr size_t kFirstCapacity = size_t{1} << 20;
constexpr size_t kPieceBytes = size_t{1} << 20;

// The reason of a failure in a few words, from libarchive's message.
const char* reasonOf(archive* a) {
  const char* text = archive_error_string(a);
  if (!text) return "damaged data";
  const std::string_view message(text);
  auto has = [&](std::string_view part) { return message.find(part) != std::string_view::npos; };
  if (has("ncrypt") || has("assphrase")) return "encrypted member";
  if (has("nsupported") || has("not supported")) return "unsupported compression method";
  if (has("runcated") || has("remature") || has("No progress") || has("nexpected end"))
    return "truncated file";
  if (has("CRC") || has("hecksum")) return "bad CRC";
  return "damaged data";
}

// Records a failure of reader a, unless one is recorded already.
void fail(Unpacking& u, const ArchiveInput& input, archive* a) {
  if (u.status != UnpackStatus::kOk) return;
  if (input.readError) {
    u.status = UnpackStatus::kReadError;
  } else if (input.noMemory || (a && archive_errno(a) == ENOMEM)) {
    u.status = UnpackStatus::kNoMemory;
  } else {
    u.status = UnpackStatus::kDamaged;
    u.reason = a ? reasonOf(a) : "damaged data";
  }
}

void failWith(Unpacking& u, UnpackStatus status, const char* reason = "") {
  if (u.status != UnpackStatus::kOk) return;
  u.status = status;
  u.reason = reason;
}

struct Reader {
  archive* a = archive_read_new();
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (a) archive_read_free(a);
  }
};

void supportKind(archive* a, ListingKind kind) {
  switch (kind) {
    case ListingKind::kZip:
      archive_read_support_format_zip_seekable(a);
      return;
    case ListingKind::kSevenZip:
      archive_read_support_format_7zip(a);
      return;
    case ListingKind::kTar:
      archive_read_support_format_tar(a);
      return;
    case ListingKind::kGzip:
      archive_read_support_filter_gzip(a);
      break;
    case ListingKind::kXz:
      archive_read_support_filter_xz(a);
      break;
    case ListingKind::kBzip2:
      archive_read_support_filter_bzip2(a);
      break;
    case ListingKind::kZstd:
      archive_read_support_filter_zstd(a);
      break;
    case ListingKind::kPlain:
      break;
  }
  archive_read_support_format_raw(a);
}

// The decompressed content of a compressed stream, as it is read: the
// decompressor's blocks, taken without a copy (archive_read_data_block)
// and handed out in turn, the gzip check kept over each as it comes.
struct Stream {
  archive* a = nullptr;
  bool gzip = false;
  uint32_t crc = 0xFFFFFFFFu;  // the CRC-32 register over the content so far
  uint64_t size = 0;
  bool ended = false;
  bool failed = false;
  // The block being handed out.
  const char* block = nullptr;
  size_t blockSize = 0;
  size_t blockAt = 0;
  // The first bytes, gathered to tell a tar when the first blocks are
  // shorter than that, and handed out again first.
  char first[kListingKindBytes];
  size_t firstSize = 0;
  size_t firstAt = 0;
};

// Takes the next block of the stream; false at its end or on a failure
// (s.failed).
bool nextBlock(Stream& s) {
  if (s.ended || s.failed) return false;
  const void* bytes = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    const int r = archive_read_data_block(s.a, &bytes, &size, &offset);
    if (r == ARCHIVE_EOF) {
      s.ended = true;
      return false;
    }
    if (r < ARCHIVE_WARN) {
      s.failed = true;
      return false;
    }
    if (size > 0) break;
  }
  s.block = static_cast<const char*>(bytes);
  s.blockSize = size;
  s.blockAt = 0;
  if (s.gzip) s.crc = crc32Update(s.crc, std::string_view(s.block, size));
  s.size += size;
  return true;
}

// The next bytes of the blocks, at most n, where they lie. 0 at the end;
// ARCHIVE_FATAL on a failure.
la_ssize_t viewBlocks(Stream& s, const char*& at, size_t n) {
  if (s.blockAt == s.blockSize && !nextBlock(s)) return s.failed ? ARCHIVE_FATAL : 0;
  at = s.block + s.blockAt;
  const size_t got = std::min(n, s.blockSize - s.blockAt);
  s.blockAt += got;
  return static_cast<la_ssize_t>(got);
}

// The next bytes of the stream, at most n: the first bytes gathered, then
// the blocks.
la_ssize_t viewStream(Stream& s, const char*& at, size_t n) {
  if (s.firstAt < s.firstSize) {
    at = s.first + s.firstAt;
    const size_t got = std::min(n, s.firstSize - s.firstAt);
    s.firstAt += got;
    return static_cast<la_ssize_t>(got);
  }
  return viewBlocks(s, at, n);
}

la_ssize_t readStream(Stream& s, void* to, size_t n) {
  if (n == 0) return 0;
  const char* at = nullptr;
  const la_ssize_t got = viewStream(s, at, n);
  if (got > 0) std::memcpy(to, at, static_cast<size_t>(got));
  return got;
}

// The first bytes of the stream, up to kListingKindBytes, without taking
// them: a view into the first block, or gathered into s.first when the
// first blocks are shorter. False on a failure.
bool peekStream(Stream& s, std::string_view& head) {
  if (!nextBlock(s)) {
    head = {};
    return !s.failed;
  }
  if (s.blockSize >= kListingKindBytes) {
    head = std::string_view(s.block, kListingKindBytes);
    return true;
  }
  while (s.firstSize < sizeof s.first) {
    const char* at = nullptr;
    const la_ssize_t got = viewBlocks(s, at, sizeof s.first - s.firstSize);
    if (got < 0) return false;
    if (got == 0) break;
    std::memcpy(s.first + s.firstSize, at, static_cast<size_t>(got));
    s.firstSize += static_cast<size_t>(got);
  }
  head = std::string_view(s.first, s.firstSize);
  return true;
}

// The tar reader's read callback: the decompressed stream's blocks, as
// they lie.
la_ssize_t readChain(archive*, void* data, const void** block) {
  Stream& s = *static_cast<Stream*>(data);
  const char* at = nullptr;
  const la_ssize_t got = viewStream(s, at, SIZE_MAX);
  *block = at;
  return got;
}

// Streams everything `read` gives into u.pieces, a piece at a time, as
// room comes free; false after recording a failure (the reader stopping
// is one: "stopped").
template <typename Read>
bool streamListing(Unpacking& u, Read read) {
  for (;;) {
    char* to = nullptr;
    const size_t room = pieceRoom(*u.pieces, to, kPieceBytes);
    if (room == 0) {
      if (u.pieces->noRing)
        failWith(u, UnpackStatus::kNoMemory);
      else
        failWith(u, UnpackStatus::kDamaged, "stopped");
      return false;
    }
    const la_ssize_t got = read(to, room);
    if (got < 0) return false;
    if (got == 0) return true;
    publishPiece(*u.pieces, static_cast<size_t>(got));
  }
}

// Reads everything `read` gives into u.listing, within the bound, or
// streams it into u.pieces when set.
template <typename Read>
bool readListing(Unpacking& u, size_t claimed, Read read) {
  if (u.pieces) return streamListing(u, read);
  UnpackedBytes& out = u.listing;
  size_t first = claimed > 0 && claimed < SIZE_MAX ? claimed + 1 : kFirstCapacity;
  first = std::max<size_t>(std::min(first, u.bound), 1);
  for (;;) {
    if (out.size == out.capacity) {
      if (out.capacity >= u.bound) {
        char probe;
        const la_ssize_t got = read(&probe, 1);
        if (got == 0) return true;
        if (got > 0) failWith(u, UnpackStatus::kNoMemory);
        return false;
      }
      const size_t grown = out.capacity == 0 ? first : std::min(std::max(out.capacity, size_t{1} << 20) * 2, u.bound);
      char* bigger = static_cast<char*>(resizeBlock(out.bytes, grown));
      if (!bigger) {
        failWith(u, UnpackStatus::kNoMemory);
        return false;
      }
      out.bytes = bigger;
      out.capacity = grown;
    }
    const la_ssize_t got = read(out.bytes + out.size, std::min(out.capacity - out.size, kPieceBytes));
    if (got < 0) return false;
    if (got == 0) return true;
    out.size += static_cast<size_t>(got);
  }
}

// Reads the member at `entry` into u.listing (or streams it into
// u.pieces); false when it is encrypted (recorded as damage) or the read
// stops, with u.status telling whether the stop was recorded already.
bool readMember(archive* a, archive_entry* entry, Unpacking& u) {
  if (archive_entry_is_encrypted(entry)) {
    failWith(u, UnpackStatus::kDamaged, "encrypted member");
    return false;
  }
  const size_t claimed = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                             ? static_cast<size_t>(archive_entry_size(entry))
                             : 0;
  return readListing(u, claimed, [&](void* to, size_t n) { return archive_read_data(a, to, n); });
}

// Lists the files of an open archive reader and, when asked, extracts
// the chosen one. Returns false after recording a failure of the reader.
bool walkMembers(archive* a, Unpacking& u) {
  size_t matches = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return false;
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* stored = archive_entry_pathname_utf8(entry);
    if (!stored) stored = archive_entry_pathname(entry);
    const std::string_view name = memberNameOf(stored ? stored : "");
    u.files.emplace_back(name);
    if (u.extractAll) {
      if (!readMember(a, entry, u)) return u.status != UnpackStatus::kOk;
      u.members.push_back(std::move(u.listing));
      continue;
    }
    const bool wanted = u.member.empty() ? u.files.size() == 1 : name == u.member;
    if (!wanted) continue;
    if (++matches > 1 || !u.extract) continue;
    if (!readMember(a, entry, u)) return u.status != UnpackStatus::kOk;
  }
  const bool one = u.member.empty() ? u.files.size() == 1 : matches == 1;
  if (!one && !u.extractAll) failWith(u, UnpackStatus::kNoSuchMember);
  return true;
}

void unpackArchive(ArchiveInput& input, Unpacking& u) {
  Reader reader;
  if (!reader.a) return failWith(u, UnpackStatus::kNoMemory);
  supportKind(reader.a, u.kind);
  u.archiveFound = true;
  if (openArchiveInput(reader.a, input) != ARCHIVE_OK || !walkMembers(reader.a, u))
    fail(u, input, reader.a);
}

void unpackStream(ArchiveInput& input, Unpacking& u) {
  Reader outer;
  if (!outer.a) return failWith(u, UnpackStatus::kNoMemory);
  supportKind(outer.a, u.kind);
  archive_entry* entry = nullptr;
  if (openArchiveInput(outer.a, input) != ARCHIVE_OK ||
      archive_read_next_header(outer.a, &entry) < ARCHIVE_WARN)
    return fail(u, input, outer.a);
  Stream s;
  s.a = outer.a;
  s.gzip = u.kind == ListingKind::kGzip;
  std::string_view head;
  if (!peekStream(s, head)) return fail(u, input, outer.a);
  if (listingKindOf(head) == ListingKind::kTar) {
    u.archiveFound = true;
    Reader tar;
    if (!tar.a) return failWith(u, UnpackStatus::kNoMemory);
    archive_read_support_format_tar(tar.a);
    archive_read_set_read_callback(tar.a, readChain);
    archive_read_set_callback_data(tar.a, &s);
    const bool walked = archive_read_open1(tar.a) == ARCHIVE_OK && walkMembers(tar.a, u);
    if (s.failed) return fail(u, input, outer.a);
    if (!walked) return fail(u, input, tar.a);
    if (u.status != UnpackStatus::kOk) return;
    while (nextBlock(s)) {
    }
    if (s.failed) return fail(u, input, outer.a);
  } else if (!u.member.empty()) {
    return failWith(u, UnpackStatus::kNotAnArchive);
  } else if (!u.extract) {
    return;  // a compressed listing: it is there
  } else if (!readListing(u, 0, [&](void* to, size_t n) { return readStream(s, to, n); })) {
    if (u.status == UnpackStatus::kOk) fail(u, input, outer.a);
    return;
  }
  if (s.gzip && !gzipTrailerMatches(input, ~s.crc, s.size)) failWith(u, UnpackStatus::kDamaged, "bad CRC");
}

// Whether the archive is a ZIP of nothing but its end record at byte 0:
// an archive that holds no files (libarchive takes it for damage).
bool isEmptyZip(ArchiveInput& input) {
  char first[4] = {};
  size_t got = 0;
  if (!input.file) {
    got = std::min<size_t>(4, input.memory.size());
    std::memcpy(first, input.memory.data(), got);
  } else if (!input.seekable) {
    got = std::min<size_t>(4, input.start.size());
    std::memcpy(first, input.start.data(), got);
  } else {
    bool failed = false;
    std::rewind(input.file);
    got = readBytes(input.file, first, 4, failed);
    std::rewind(input.file);
  }
  return got == 4 && std::memcmp(first, "PK\x05\x06", 4) == 0;
}

}  // namespace

UnpackedBytes::~UnpackedBytes() { std::free(bytes); }

char* UnpackedBytes::release() {
  char* held = bytes;
  bytes = nullptr;
  size = capacity = 0;
  return held;
}

void unpackListing(ArchiveInput& input, Unpacking& u) {
  u.status = UnpackStatus::kOk;
  u.reason = "";
  u.files.clear();
  u.members.clear();
  u.archiveFound = false;
  std::unique_ptr<char[]> held;
  if ((u.kind == ListingKind::kZip || u.kind == ListingKind::kSevenZip) && input.file && !input.seekable &&
      !holdPipe(input, held, u.bound))
    return failWith(u, input.readError ? UnpackStatus::kReadError : UnpackStatus::kNoMemory);
  if (u.kind == ListingKind::kZip && isEmptyZip(input)) {
    u.archiveFound = true;
    return failWith(u, UnpackStatus::kNoSuchMember);
  }
  if (isArchiveKind(u.kind))
    unpackArchive(input, u);
  else
    unpackStream(input, u);
}
