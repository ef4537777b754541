// A listing's bytes, the one way in for every listing: a byte source.
//
// A source reads the bytes of a listing from its start, whatever holds
// them: a regular file, a pipe, bytes in memory, or the content of an
// archive member or a compressed stream, decompressed on a thread of its
// own as it is read (archive_reader.h) and handed over through a ring of
// fixed size (piece_stream.h), so that no more of it is held than the
// ring. What the file holds is told from its first bytes alone
// (listing_kind.h). A source can be positioned anew (seekSource): a
// regular file anywhere; a decompressed listing within the last
// kSourceKeepBehind bytes read, or anywhere by decompressing again from
// the start when the archive is a regular file; memory anywhere; a pipe
// never. Whether it can is sourceRereadable.
//
// A failure is kept in the source (failure, reason, files) and reading
// then gives `error`; the caller reports it. This folder prints nothing.
#ifndef ROMDELTA_INPUT_BYTE_SOURCE_H_
#define ROMDELTA_INPUT_BYTE_SOURCE_H_

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/file_bytes.h"
#include "input/listing_kind.h"
#include "input/piece_stream.h"

enum class SourceFailure {
  kNone,
  kReadError,     // the file could not be read
  kNoMemory,      // memory ran out, or the content exceeds the bound (memory_bound.h)
  kDamaged,       // the archive or stream cannot be decompressed: `reason`
  kNoSuchMember,  // no member named and not one file, or no (or several) files of that name
  kNotAnArchive,  // a member was named, but the file holds no archive
};

// How far back of the last byte read a decompressed listing can be
// positioned without decompressing it again (a quarter of the ring at most).
constexpr uint64_t kSourceKeepBehind = uint64_t{1} << 20;
// The ring a decompressed listing comes through.
constexpr size_t kSourceRingBytes = size_t{8} << 20;

struct Unpacker;  // byte_source.cc

// Whether every source keeps the CRC-32 of the bytes read from its start
// (ByteSource::digest), each byte counted once however often it is read
// again: the digest of a listing that -r records (rename_record.h). Set
// before any listing is loaded, never while one loads.
extern bool digestListingBytes;

struct ByteSource {
  FILE* file = nullptr;
  bool ownsFile = false;     // opened by openSourceFile, closed by closeSource
  bool regular = false;      // a regular file: it can be read again from its start
  std::string_view memory;   // the bytes, when there is no file and no stream
  PieceStream* pieces = nullptr;  // bytes another thread writes (pieceSource)
  std::unique_ptr<Unpacker> unpacker;  // the decompression, for an archive or a compressed file
  ListingKind kind = ListingKind::kPlain;
  std::string member;        // the archive member to read, empty: its only file
  std::string head;          // a pipe's first bytes, taken to tell its kind, read first
  uint64_t at = 0;           // the offset read next
  uint64_t floor = 0;        // a streamed listing: the first byte still held
  // With digestListingBytes: the CRC-32 register over bytes [0, digested).
  uint32_t digest = 0xFFFFFFFFu;
  uint64_t digested = 0;
  SourceFailure failure = SourceFailure::kNone;
  const char* reason = "";   // kDamaged: a few words, static text
  std::vector<std::string> files;  // kNoSuchMember: the archive's files, in its order

  ByteSource();
  ~ByteSource();  // closeSource
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
};

// Opens the file for reading (binary mode). False when it cannot be opened.
bool openSourceFile(ByteSource& s, const std::string& path);
// Reads an open file from where it stands (a file of a test: not closed).
void fileSource(ByteSource& s, FILE* f, bool regular, uint64_t at);
// Reads bytes in memory, or bytes that another thread writes.
void memorySource(ByteSource& s, std::string_view bytes);
void pieceSource(ByteSource& s, PieceStream& pieces);

// Tells the open file's kind from its first bytes and, for an archive or
// a compressed stream, starts decompressing `member` (empty: the only
// file). False with the failure set when that cannot begin: a read error,
// no memory, or a member named in a file that holds no archive. Damage
// and a missing member show as the reads fail.
bool beginSource(ByteSource& s, std::string_view member);

// Reads up to n bytes. Fewer only at the end, or on a failure (`error`
// set, and s.failure).
size_t readSource(ByteSource& s, char* to, size_t n, bool& error);
// With digestListingBytes: counts bytes [0, size) held whole (a mapped
// file) as read, in place of any read before.
void digestWholeSource(ByteSource& s, std::string_view bytes);
// Positions the source at a byte offset from its start; false when it
// cannot be (s.failure set when that is a failure).
bool seekSource(ByteSource& s, uint64_t offset);
bool sourceRereadable(const ByteSource& s);

// Whether the source is a plain regular file, whose bytes can be mapped.
bool isPlainFileSource(const ByteSource& s);

// Reads the rest of the source into one block obtained with malloc, the
// bytes `start` (read from it already) first. A decompressed listing may
// take at most listingMemoryBound() bytes. kNone, or the failure.
SourceFailure readWholeSource(ByteSource& s, std::string_view start, char*& bytes, size_t& size);

// Stops a decompression, waits for its thread and closes an owned file.
void closeSource(ByteSource& s);

// The test open of a regular file f (read from its start): whether it
// holds the listing (`member`, or its only file). kNone also when the
// archive is damaged (which loading reports) and for a plain file without
// a member; kNotAnArchive for a plain file with one; kNoSuchMember with
// the archive's files.
SourceFailure checkListingFile(FILE* f, std::string_view member, std::vector<std::string>& files);

#endif  // ROMDELTA_INPUT_BYTE_SOURCE_H_
