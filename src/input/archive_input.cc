// See archive_input.h. The read callback hands libarchive one block at a
// time: the held memory itself, the caller's start bytes, or a buffer
// filled with readBytes (system.h); every block passes through keepTail.
#include "input/archive_input.h"

#include <archive.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "system/system.h"

// Feeds libarchive from a FILE or from held memory, with the ArchiveInput passed as callback data
// carrying position, buffer and error marks from call to call. openArchiveInput registers the
// callbacks; libarchive then takes bytes through readBlock and passes over them through skipAhead,
// which moves by way of seekTo. holdPipe, where needed, has to run before openArchiveInput,
// because the choice of callbacks there depends on input.file. gzipTrailerMatches looks at the
// tail, so it means something only once the input is read to its end.
ArchiveIntake archiveIntake;

namespace {

constexpr size_t kBlockBytes = size_t{1} << 18;

ArchiveInput& inputOf(void* data) { return *static_cast<ArchiveInput*>(data); }

void keepTail(ArchiveInput& in, const char* bytes, size_t n) {
  if (n >= 8) {
    std::memcpy(in.tail, bytes + n - 8, 8);
  } else if (n > 0) {
    // With n = 3 the newest five bytes move to the front and the three new ones land at indexes 5
    // to 7, so a trailer split across blocks stays whole. An empty block changes nothing.
    std::memmove(in.tail, in.tail + n, 8 - n);
    std::memcpy(in.tail + 8 - n, bytes, n);
  }
  in.bytesRead += n;
  archiveIntake.bytes.fetch_add(n, std::memory_order_relaxed);
}

la_ssize_t readBlock(archive*, void* data, const void** block) {
  ArchiveInput& in = inputOf(data);
  size_t n = 0;
  const char* bytes = nullptr;
  if (!in.file) {
    const size_t at = static_cast<size_t>(in.memoryAt);
    n = std::min(kBlockBytes, in.memory.size() - std::min(at, in.memory.size()));
    bytes = in.memory.data() + at;
    in.memoryAt += static_cast<int64_t>(n);
  } else if (in.startAt < in.start.size()) {
    bytes = in.start.data() + in.startAt;
    n = in.start.size() - in.startAt;
    in.startAt = in.start.size();
  } else {
    // Made on first need and then reused, so the bytes of one block last only until the next read.
    if (!in.buffer) in.buffer.reset(new (std::nothrow) char[kBlockBytes]);
    if (!in.buffer) {
      in.noMemory = true;
      return ARCHIVE_FATAL;
    }
    bool failed = false;
    n = readBytes(in.file, in.buffer.get(), kBlockBytes, failed);
    if (failed) {
      in.readError = true;
      return ARCHIVE_FATAL;
    }
    bytes = in.buffer.get();
  }
  keepTail(in, bytes, n);
  *block = bytes;
  return static_cast<la_ssize_t>(n);
}

la_int64_t seekTo(archive*, void* data, la_int64_t offset, int whence) {
  ArchiveInput& in = inputOf(data);
  if (in.file) {
    std::clearerr(in.file);
    if (fseeko(in.file, static_cast<off_t>(offset), whence) != 0) return ARCHIVE_FATAL;
    return static_cast<la_int64_t>(ftello(in.file));
  }
  const int64_t size = static_cast<int64_t>(in.memory.size());
  int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? in.memoryAt + offset : size + offset;
  if (to < 0) return ARCHIVE_FATAL;
  // A target past the end stops at the end: with 100 bytes held and memoryAt 90, a skip of 20
  // lands on 100 and skipAhead reports 10.
  in.memoryAt = std::min(to, size);
  return in.memoryAt;
}

la_int64_t skipAhead(archive* a, void* data, la_int64_t request) {
  ArchiveInput& in = inputOf(data);
  if (in.file && !in.seekable) return 0;  // a pipe: libarchive reads through
  const la_int64_t from = in.file ? static_cast<la_int64_t>(ftello(in.file)) : in.memoryAt;
  const la_int64_t to = seekTo(a, data, request, SEEK_CUR);
  return to < 0 ? 0 : to - from;
}

}  // namespace

bool holdPipe(ArchiveInput& input, std::unique_ptr<char[]>& held, size_t bound) {
  // The extra byte leaves room for a first read even when start is larger than 1 MiB.
  size_t capacity = std::max<size_t>(input.start.size() + 1, size_t{1} << 20);
  size_t size = input.start.size();
  held.reset(new (std::nothrow) char[capacity]);
  if (!held) return false;
  if (size) std::memcpy(held.get(), input.start.data(), size);
  for (;;) {
    if (size == capacity) {
      if (capacity >= bound) return false;
      const size_t grown = std::min(capacity * 2, bound);
      std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown]);
      if (!bigger) return false;
      std::memcpy(bigger.get(), held.get(), size);
      held = std::move(bigger);
      capacity = grown;
    }
    bool failed = false;
    const size_t got = readBytes(input.file, held.get() + size, capacity - size, failed);
    size += got;
    // Room left over means the pipe ended or failed; a full buffer goes round again to grow.
    if (size < capacity) {
      if (failed) {
        input.readError = true;
        return false;
      }
      break;
    }
  }
  // With file null the callbacks turn to memory, which is only a view, so held must outlive the
  // reading.
  input.file = nullptr;
  input.memory = std::string_view(held.get(), size);
  input.memoryAt = 0;
  return true;
}

int openArchiveInput(archive* a, ArchiveInput& input) {
  if (input.file && input.seekable) {
    std::rewind(input.file);
    input.startAt = input.start.size();  // the file is read from its start instead
  }
  archive_read_set_read_callback(a, readBlock);
  archive_read_set_skip_callback(a, skipAhead);
  if (!input.file || input.seekable) archive_read_set_seek_callback(a, seekTo);
  archive_read_set_callback_data(a, &input);
  archiveIntake.opens.fetch_add(1, std::memory_order_relaxed);
  return archive_read_open1(a);
}

bool gzipTrailerMatches(const ArchiveInput& input, uint32_t crc, uint64_t size) {
  if (input.bytesRead < 8) return false;
  uint32_t stored[2] = {0, 0};
  // The low byte comes first: 78 56 34 12 gives 0x12345678.
  for (int word = 0; word < 2; ++word)
    for (int i = 3; i >= 0; --i) stored[word] = stored[word] << 8 | input.tail[4 * word + i];
  // Gzip keeps the length modulo 2^32, hence the cast: 4294967301 bytes are stored as 5.
  return stored[0] == crc && stored[1] == static_cast<uint32_t>(size);
}
