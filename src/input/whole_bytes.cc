// Reading the rest of a byte source into one block (see byte_source.h). A
// regular file's size sizes the block at once (one byte more, so that the
// end is seen in the same read); a source of unknown size (a pipe, a
// decompressed listing) starts at 1 MiB and doubles, with resizeBlock
// (system.h), which can move a large block without copying it. A
// decompressed listing may not grow past listingMemoryBound(): its
// claimed size is never trusted. A short read is the end or a failure,
// which the source tells apart.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "input/byte_source.h"
#include "input/memory_bound.h"
#include "system/system.h"

SourceFailure readWholeSource(ByteSource& s, std::string_view start, char*& bytes, size_t& size) {
  const bool bounded = s.unpacker != nullptr;
  const size_t bound = bounded ? listingMemoryBound() : SIZE_MAX;
  size_t capacity = size_t{1} << 20;
  if (const size_t fileSize = s.file && !bounded ? regularFileSize(s.file) : 0) capacity = fileSize + 1;
  capacity = std::min(std::max(capacity, start.size() + 1), std::max(bound, start.size() + 1));
  char* block = static_cast<char*>(resizeBlock(nullptr, capacity));
  if (!block) return SourceFailure::kNoMemory;
  size = start.size();
  if (size) std::memcpy(block, start.data(), size);
  for (;;) {
    if (size == capacity) {
      if (capacity >= bound) {  // one byte more is past the bound
        char probe;
        bool error = false;
        const size_t more = readSource(s, &probe, 1, error);
        if (more == 0 && !error) break;
        std::free(block);
        return error ? s.failure : SourceFailure::kNoMemory;
      }
      const size_t grown = capacity > bound / 2 ? bound : capacity * 2;
      char* bigger = static_cast<char*>(resizeBlock(block, grown));
      if (!bigger) {
        std::free(block);
        return SourceFailure::kNoMemory;
      }
      block = bigger;
      capacity = grown;
    }
    bool error = false;
    size += readSource(s, block + size, capacity - size, error);
    if (error) {
      std::free(block);
      return s.failure;
    }
    if (size < capacity) break;  // a short read: the end
  }
  bytes = block;
  return SourceFailure::kNone;
}
