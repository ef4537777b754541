// See system.h. A refused read stops at the offset given, as a read error
// there would: the bytes before it arrive, the call reports the failure;
// a read that meets the file's end before that offset is a plain read.
// A log whose writes are refused is opened (so created or truncated), then
// opened again for reading only: every write to it fails and sets the
// stream's error indicator, while closing it succeeds, as on a device that
// takes no data but the close.
#include "system/system.h"

#include <sys/types.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

Refusals refusals;

namespace {

constexpr size_t kHeldLinesRoom = 512;

// Makes room for `more` bytes and the NUL that vsnprintf writes.
bool growHeldLines(HeldLines& held, size_t more) {
  const size_t needed = held.size + more + 1;
  if (needed <= held.capacity) return true;
  const size_t capacity = needed > 2 * held.capacity ? needed : 2 * held.capacity;
  std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity]);
  if (!bigger) return false;
  if (held.size) std::memcpy(bigger.get(), held.text.get(), held.size);
  held.text = std::move(bigger);
  held.capacity = capacity;
  return true;
}

}  // namespace

bool holdLines(HeldLines& held) {
  held = HeldLines();
  if (refusals.heldLinesRoom) return false;
  return growHeldLines(held, kHeldLinesRoom - 1);
}

void printConsole(HeldLines* held, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  if (!held) {
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
    return;
  }
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(held->text.get() + held->size, held->capacity - held->size,
                                    format, args);
  va_end(args);
  if (length < 0 || refusals.heldLinesLost) {
    held->lost = true;
  } else if (held->size + static_cast<size_t>(length) < held->capacity) {
    held->size += static_cast<size_t>(length);
  } else if (!held->lost && growHeldLines(*held, static_cast<size_t>(length))) {
    std::vsnprintf(held->text.get() + held->size, held->capacity - held->size, format, again);
    held->size += static_cast<size_t>(length);
  } else {
    held->lost = true;
  }
  va_end(again);
}

void printHeldLines(const HeldLines& held) {
  if (held.size) std::fwrite(held.text.get(), 1, held.size, stdout);
}

size_t readBytes(FILE* f, void* to, size_t n, bool& failed) {
  if (refusals.readsFailAt >= 0) {
    const off_t at = ftello(f);
    const int64_t left = at < 0 ? 0 : refusals.readsFailAt - at;
    if (left < static_cast<int64_t>(n)) {
      const size_t want = left > 0 ? static_cast<size_t>(left) : 0;
      const size_t got = want ? std::fread(to, 1, want, f) : 0;
      // A file that ends before the offset is read to its end as always.
      if (got < want && !std::ferror(f)) return got;
      failed = true;
      return got;
    }
  }
  const size_t got = std::fread(to, 1, n, f);
  if (got < n && std::ferror(f)) failed = true;
  return got;
}

void* resizeBlock(void* block, size_t size) {
  if (refusals.blockRefused && refusals.blockRefused()) return nullptr;
  return std::realloc(block, size);
}

FILE* openForWriting(const char* name) {
  FILE* f = std::fopen(name, "w");
  if (!f || !refusals.logWrites) return f;
  std::fclose(f);
  return std::fopen(name, "r");
}
