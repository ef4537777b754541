// The bytes an archive reader takes in: a file opened for reading, or the
// whole content of a pipe held in memory, handed to libarchive through
// its read, skip and seek callbacks.
//
// A regular file is read from its start, and skipped and re-positioned
// with fseeko, so libarchive can read a ZIP's central directory and a
// 7z's header at its end. A pipe cannot seek: it is read on from where
// the caller stopped, the bytes the caller already took (`start`) coming
// first; a kind that must seek is held in memory first (holdPipe).
// The last eight bytes read are kept: a gzip stream ends with the CRC-32
// and length of its content there (gzipTrailerMatches).
#ifndef ROMDELTA_INPUT_ARCHIVE_INPUT_H_
#define ROMDELTA_INPUT_ARCHIVE_INPUT_H_

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

struct archive;

struct ArchiveInput {
  FILE* file = nullptr;
  bool seekable = false;   // a regular file, read from its start
  std::string_view start;  // a pipe: the bytes already taken from it
  size_t startAt = 0;
  std::string_view memory;  // the held content of a pipe, when set
  int64_t memoryAt = 0;
  std::unique_ptr<char[]> buffer;
  bool readError = false;
  bool noMemory = false;  // no memory for the block to read into
  unsigned char tail[8] = {};  // the last bytes read, oldest first
  uint64_t bytesRead = 0;
};

// What the archive readers have taken in since the program started, on
// every thread: the readers opened on a file or a pipe, and the bytes
// handed to them. Tests tell by it how often an archive is read.
struct ArchiveIntake {
  std::atomic<uint64_t> opens{0};
  std::atomic<uint64_t> bytes{0};
};
extern ArchiveIntake archiveIntake;

// Reads the rest of a pipe into `held` (start first), so that a kind that
// must seek can be read from memory; the input then reads from there.
// Returns false on a read error (input.readError set) or when more than
// `bound` bytes come or memory runs out (input.readError clear).
bool holdPipe(ArchiveInput& input, std::unique_ptr<char[]>& held, size_t bound);

// Installs the callbacks on a reader made with archive_read_new and opens
// it. Returns libarchive's status.
int openArchiveInput(archive* a, ArchiveInput& input);

// Whether the last eight bytes read are a gzip trailer for content of
// this CRC-32 and length.
bool gzipTrailerMatches(const ArchiveInput& input, uint32_t crc, uint64_t size);

#endif  // ROMDELTA_INPUT_ARCHIVE_INPUT_H_
