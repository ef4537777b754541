// Reading a whole stream into one buffer (see listing_bytes.h). A regular
// file's size sizes the buffer at once (one byte more, so that the end is
// seen in the same read); a stream of unknown size (a pipe) starts at 64 KiB
// and doubles. A short read is the end of the file or an error, which
// readBytes (system/system.h) tells apart. Memory that cannot be had is reported, never thrown.
#include <cstring>
#include <memory>
#include <new>

#include "listing/listing_bytes.h"
#include "system/system.h"

ReadResult readAll(FILE* f, Dat& dat, std::string_view start) {
  size_t capacity = 1 << 16;
  if (const size_t fileSize = regularFileSize(f)) capacity = fileSize + 1;
  if (capacity <= start.size()) capacity = start.size() + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
  if (!buffer) return ReadResult::kNoMemory;
  size_t size = start.size();
  if (size) std::memcpy(buffer.get(), start.data(), size);
  for (;;) {
    if (size == capacity) {
      size_t grown = capacity * 2;
      std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown]);
      if (!bigger) return ReadResult::kNoMemory;
      std::memcpy(bigger.get(), buffer.get(), size);
      buffer = std::move(bigger);
      capacity = grown;
    }
    bool failed = false;
    size += readBytes(f, buffer.get() + size, capacity - size, failed);
    if (failed) return ReadResult::kReadError;
    if (size < capacity) break;  // a short read: the end of the file
  }
  dat.text = std::move(buffer);
  dat.textSize = size;
  return ReadResult::kOk;
}
