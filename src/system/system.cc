// See system.h. A refused read stops at the offset given, as a read error
// there would: the bytes before it arrive, the call reports the failure.
// A log whose writes are refused is opened (so created or truncated), then
// opened again for reading only: every write to it fails and sets the
// stream's error indicator, while closing it succeeds, as on a device that
// takes no data but the close.
#include "system/system.h"

#include <sys/types.h>

Refusals refusals;

size_t readBytes(FILE* f, void* to, size_t n, bool& failed) {
  if (refusals.readsFailAt >= 0) {
    const off_t at = ftello(f);
    const int64_t left = at < 0 ? 0 : refusals.readsFailAt - at;
    if (left < static_cast<int64_t>(n)) {
      const size_t got = left > 0 ? std::fread(to, 1, static_cast<size_t>(left), f) : 0;
      failed = true;
      return got;
    }
  }
  const size_t got = std::fread(to, 1, n, f);
  if (got < n && std::ferror(f)) failed = true;
  return got;
}

FILE* openForWriting(const char* name) {
  FILE* f = std::fopen(name, "w");
  if (!f || !refusals.logWrites) return f;
  std::fclose(f);
  return std::fopen(name, "r");
}
