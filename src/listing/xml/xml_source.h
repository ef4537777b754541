// A document that the XML fast path reads and may read again: a regular
// file (read with readBytes, re-positioned with fseeko), bytes in memory, or
// bytes in memory still being written (growing_bytes.h).
// A pipe cannot be read twice, so it never becomes an XmlSource.
#ifndef ROMDELTA_LISTING_XML_XML_SOURCE_H_
#define ROMDELTA_LISTING_XML_XML_SOURCE_H_

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "listing/xml/growing_bytes.h"
#include "system/system.h"

struct XmlSource {
  FILE* file = nullptr;      // a regular file, or else
  GrowingBytes* growing = nullptr;  // a document being written, or else
  std::string_view memory;   // the whole document
  size_t memoryAt = 0;
};

// Positions the source at a byte offset from its start.
inline bool seekSource(XmlSource& s, uint64_t offset) {
  if (s.file) {
    std::clearerr(s.file);
    return fseeko(s.file, static_cast<off_t>(offset), SEEK_SET) == 0;
  }
  if (s.growing) {
    s.memoryAt = static_cast<size_t>(offset);
    return true;
  }
  s.memoryAt = offset < s.memory.size() ? static_cast<size_t>(offset) : s.memory.size();
  return true;
}

// Reads up to n bytes; fewer only at the end or on an error (then `error`).
inline size_t readSource(XmlSource& s, char* to, size_t n, bool& error) {
  if (s.file) return readBytes(s.file, to, n, error);
  if (s.growing) {
    const size_t got = readGrowing(*s.growing, s.memoryAt, to, n, error);
    s.memoryAt += got;
    return got;
  }
  size_t left = s.memory.size() - s.memoryAt;
  size_t got = n < left ? n : left;
  if (got) std::memcpy(to, s.memory.data() + s.memoryAt, got);
  s.memoryAt += got;
  return got;
}

#endif  // ROMDELTA_LISTING_XML_XML_SOURCE_H_
