// See byte_source.h.
//
// A decompressed listing is read through an Unpacker: the archive input,
// the unpacking and the ring, and the thread that runs unpackListing into
// the ring. Reading moves the ring's floor to kSourceKeepBehind before
// the offset read next (a quarter of a smaller ring), and asks for at
// most half the ring at once, so the decompressor runs at most the ring
// ahead of the reader and always has room for what the reader waits for. Positioning before the floor stops the thread, and a new
// Unpacker decompresses the file again from its start (the reader's floor
// set just before the offset, so that the ring passes the bytes before it
// by). When no thread can be had, the listing is decompressed whole into
// memory first (within the bound) and read from there.
//
// The kind is told only for a file whose first byte cannot begin a text
// listing's byte-order mark or blanks or its "<": a listing that starts
// so is read as itself, as a tar header could start so too.
#include "input/byte_source.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "input/archive_input.h"
#include "input/archive_reader.h"
#include "input/memory_bound.h"
#include "system/crc32.h"
#include "system/system.h"

struct Unpacker {
  ArchiveInput input;
  Unpacking u;
  PieceStream stream;
  std::thread thread;
  bool collected = false;  // no thread: the whole listing is in u.listing
};

namespace {

bool beginsText(unsigned char c) {
  return c == 0xFF || c == 0xFE || c == 0 || c == 0xEF || c == '<' || c == ' ' || c == '\t' ||
         c == '\r' || c == '\n';
}

SourceFailure failureOf(UnpackStatus status) {
  switch (status) {
    case UnpackStatus::kOk: return SourceFailure::kNone;
    case UnpackStatus::kNotAnArchive: return SourceFailure::kNotAnArchive;
    case UnpackStatus::kNoSuchMember: return SourceFailure::kNoSuchMember;
    case UnpackStatus::kDamaged: return SourceFailure::kDamaged;
    case UnpackStatus::kReadError: return SourceFailure::kReadError;
    case UnpackStatus::kNoMemory: return SourceFailure::kNoMemory;
  }
  return SourceFailure::kDamaged;
}

void fail(ByteSource& s, SourceFailure failure) {
  if (s.failure == SourceFailure::kNone) s.failure = failure;
}

// Stops the decompression and waits for its thread.
void stopUnpacker(ByteSource& s) {
  if (!s.unpacker) return;
  stopPieces(s.unpacker->stream);
  if (s.unpacker->thread.joinable()) s.unpacker->thread.join();
}

// Takes the failure of a decompression that has ended.
void takeUnpackFailure(ByteSource& s) {
  Unpacker& p = *s.unpacker;
  if (p.thread.joinable()) p.thread.join();
  fail(s, failureOf(p.u.status));
  if (p.u.status == UnpackStatus::kDamaged) s.reason = p.u.reason;
  if (p.u.status == UnpackStatus::kNoSuchMember) s.files = p.u.files;
}

// Starts decompressing the file from its start (a pipe: from the head on).
bool startUnpacker(ByteSource& s) {
  std::unique_ptr<Unpacker> p(new (std::nothrow) Unpacker);
  if (!p) {
    fail(s, SourceFailure::kNoMemory);
    return false;
  }
  initPieceStream(p->stream, kSourceRingBytes);
  p->input.file = s.file;
  p->input.seekable = s.regular;
  p->input.start = s.head;
  Unpacking& u = p->u;
  u.kind = s.kind;
  u.member = s.member;
  u.extract = true;
  u.bound = listingMemoryBound();
  u.pieces = &p->stream;
  Unpacker* raw = p.get();
  const auto run = [raw] {
    unpackListing(raw->input, raw->u);
    endPieces(raw->stream, raw->u.status != UnpackStatus::kOk);
  };
  s.unpacker = std::move(p);
  s.floor = 0;
  if (startSecondThread(raw->thread, run)) return true;
  // No thread to be had: the whole listing first, then from memory.
  raw->u.pieces = nullptr;
  raw->collected = true;
  unpackListing(raw->input, raw->u);
  return true;
}

size_t readMemory(std::string_view memory, uint64_t& at, char* to, size_t n) {
  const size_t from = static_cast<size_t>(std::min<uint64_t>(at, memory.size()));
  const size_t got = std::min(n, memory.size() - from);
  if (got) std::memcpy(to, memory.data() + from, got);
  at = from + got;
  return got;
}

// How far behind the offset read next the ring keeps bytes, and the most
// asked of it at once: together within the ring, so the writer always has
// room for what the reader waits for.
uint64_t keepBehindOf(const PieceStream& p) { return std::min<uint64_t>(kSourceKeepBehind, p.capacity / 4); }

void raiseFloor(ByteSource& s, PieceStream& p) {
  const uint64_t keep = keepBehindOf(p);
  if (s.at > s.floor + keep) {
    s.floor = s.at - keep;
    raisePieceFloor(p, s.floor);
  }
}

// Reads from a ring, half of it at a time at most, raising the floor as
// it goes. Returns the count; `failed` set when the writer failed.
size_t readRing(ByteSource& s, PieceStream& p, char* to, size_t n, bool& failed) {
  const size_t most = p.capacity / 2;
  size_t done = 0;
  while (done < n) {
    const size_t want = std::min(n - done, most);
    const size_t got = readPieces(p, s.at, to + done, want, failed);
    s.at += got;
    done += got;
    raiseFloor(s, p);
    if (got < want) break;
  }
  return done;
}

size_t readUnpacked(ByteSource& s, char* to, size_t n, bool& error) {
  Unpacker& p = *s.unpacker;
  if (p.collected) {
    if (p.u.status != UnpackStatus::kOk) {
      takeUnpackFailure(s);
      error = true;
      return 0;
    }
    return readMemory(std::string_view(p.u.listing.bytes ? p.u.listing.bytes : "", p.u.listing.size),
                      s.at, to, n);
  }
  bool failed = false;
  const size_t got = readRing(s, p.stream, to, n, failed);
  if (failed) {
    takeUnpackFailure(s);
    error = true;
  }
  return got;
}

}  // namespace

ByteSource::ByteSource() = default;
ByteSource::~ByteSource() { closeSource(*this); }

bool openSourceFile(ByteSource& s, const std::string& path) {
  s.file = std::fopen(path.c_str(), "rb");
  if (!s.file) return false;
  s.ownsFile = true;
  s.regular = isRegularFile(s.file);
  return true;
}

void fileSource(ByteSource& s, FILE* f, bool regular, uint64_t at) {
  s.file = f;
  s.regular = regular;
  s.at = at;
}

void memorySource(ByteSource& s, std::string_view bytes) {
  s.memory = bytes;
  s.at = 0;
}

void pieceSource(ByteSource& s, PieceStream& pieces) {
  s.pieces = &pieces;
  s.at = 0;
}

bool beginSource(ByteSource& s, std::string_view member) {
  s.member = std::string(member);
  s.head.resize(kListingKindBytes);
  bool failed = false;
  s.head.resize(readBytes(s.file, s.head.data(), kListingKindBytes, failed));
  if (failed) {
    fail(s, SourceFailure::kReadError);
    return false;
  }
  s.kind = s.head.empty() || beginsText(static_cast<unsigned char>(s.head[0]))
               ? ListingKind::kPlain
               : listingKindOf(s.head);
  if (s.regular) {
    std::clearerr(s.file);
    if (fseeko(s.file, 0, SEEK_SET) != 0) {
      fail(s, SourceFailure::kReadError);
      return false;
    }
  }
  s.at = 0;
  if (s.kind == ListingKind::kPlain) {
    if (s.regular) s.head.clear();
    if (s.member.empty()) return true;
    fail(s, SourceFailure::kNotAnArchive);
    return false;
  }
  return startUnpacker(s);
}

bool digestListingBytes = false;

namespace {

size_t readSourceBytes(ByteSource& s, char* to, size_t n, bool& error) {
  if (s.unpacker) return readUnpacked(s, to, n, error);
  if (s.pieces) {
    const size_t got = readRing(s, *s.pieces, to, n, error);
    if (error) fail(s, SourceFailure::kReadError);
    return got;
  }
  if (!s.file) return readMemory(s.memory, s.at, to, n);
  size_t got = 0;
  if (s.at < s.head.size()) got = readMemory(s.head, s.at, to, n);
  if (got < n) {
    const size_t more = readBytes(s.file, to + got, n - got, error);
    s.at += more;
    got += more;
    if (error) fail(s, SourceFailure::kReadError);
  }
  return got;
}

}  // namespace

size_t readSource(ByteSource& s, char* to, size_t n, bool& error) {
  const uint64_t at = s.at;
  const size_t got = readSourceBytes(s, to, n, error);
  if (digestListingBytes && at <= s.digested && at + got > s.digested) {
    const size_t skip = static_cast<size_t>(s.digested - at);
    s.digest = crc32Update(s.digest, std::string_view(to + skip, got - skip));
    s.digested = at + got;
  }
  return got;
}

void digestWholeSource(ByteSource& s, std::string_view bytes) {
  if (!digestListingBytes) return;
  s.digest = crc32Update(0xFFFFFFFFu, bytes);
  s.digested = bytes.size();
}

bool seekSource(ByteSource& s, uint64_t offset) {
  if (s.unpacker && !s.unpacker->collected) {
    if (offset < s.floor) {
      if (!s.regular) return false;
      stopUnpacker(s);
      s.unpacker.reset();
      if (!startUnpacker(s)) return false;
    }
    s.at = offset;
    raiseFloor(s, s.unpacker->stream);
    return true;
  }
  if (s.unpacker || (!s.file && !s.pieces)) {
    s.at = offset;
    return true;
  }
  if (s.pieces) {
    if (offset < s.floor) return false;
    s.at = offset;
    return true;
  }
  if (!s.regular) return offset == s.at;
  std::clearerr(s.file);
  if (fseeko(s.file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  s.at = offset;
  return true;
}

bool sourceRereadable(const ByteSource& s) {
  if (s.unpacker) return s.regular || s.unpacker->collected;
  if (s.pieces) return false;
  return !s.file || s.regular;
}

bool isPlainFileSource(const ByteSource& s) { return s.file && s.regular && !s.unpacker; }

void closeSource(ByteSource& s) {
  stopUnpacker(s);
  s.unpacker.reset();
  if (s.file && s.ownsFile) std::fclose(s.file);
  s.file = nullptr;
  s.ownsFile = false;
}

SourceFailure checkListingFile(FILE* f, std::string_view member, std::vector<std::string>& files) {
  char first[kListingKindBytes];
  bool failed = false;  // a read error: the load reports it
  const size_t got = readBytes(f, first, sizeof first, failed);
  const ListingKind kind = got == 0 || beginsText(static_cast<unsigned char>(first[0]))
                               ? ListingKind::kPlain
                               : listingKindOf(std::string_view(first, got));
  if (kind == ListingKind::kPlain) return member.empty() ? SourceFailure::kNone : SourceFailure::kNotAnArchive;
  ArchiveInput input;
  input.file = f;
  input.seekable = true;
  Unpacking u;
  u.kind = kind;
  u.member = member;
  u.bound = listingMemoryBound();
  unpackListing(input, u);
  if (u.status == UnpackStatus::kNotAnArchive) return SourceFailure::kNotAnArchive;
  if (u.status != UnpackStatus::kNoSuchMember) return SourceFailure::kNone;
  files = std::move(u.files);
  return SourceFailure::kNoSuchMember;
}
