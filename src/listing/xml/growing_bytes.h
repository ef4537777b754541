// A document that another thread is still writing: the bytes of a listing
// as they come out of a decompressor, read by the XML reader while they
// grow, so that decompression and parsing overlap.
//
// The writer owns the buffer. It appends past `size` without the lock,
// and takes the lock only to move the buffer (realloc) and to publish a
// larger size; a reader copies bytes below `size` under the lock, so it
// never sees a buffer being moved or bytes not yet written. The writer
// ends the document (endGrowing), cleanly or failed; a reader that stops
// early says so (stopGrowing), and the writer then stops too.
#ifndef ROMDELTA_LISTING_XML_GROWING_BYTES_H_
#define ROMDELTA_LISTING_XML_GROWING_BYTES_H_

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>

struct GrowingBytes {
  std::mutex lock;
  std::condition_variable grown;
  const char* bytes = nullptr;  // under the lock
  size_t size = 0;              // bytes written and published
  bool ended = false;           // no more will come
  bool failed = false;          // ended short: the writer failed
  bool stopped = false;         // the reader reads no more
};

// The writer: the buffer now is `bytes`, of which `size` are written.
inline void publishGrowing(GrowingBytes& g, const char* bytes, size_t size) {
  {
    std::lock_guard<std::mutex> hold(g.lock);
    g.bytes = bytes;
    g.size = size;
  }
  g.grown.notify_all();
}

inline void endGrowing(GrowingBytes& g, bool failed) {
  {
    std::lock_guard<std::mutex> hold(g.lock);
    g.ended = true;
    g.failed = failed;
  }
  g.grown.notify_all();
}

inline void stopGrowing(GrowingBytes& g) {
  std::lock_guard<std::mutex> hold(g.lock);
  g.stopped = true;
}

inline bool growingStopped(GrowingBytes& g) {
  std::lock_guard<std::mutex> hold(g.lock);
  return g.stopped;
}

// The reader: copies up to n bytes from offset `at`, waiting until n are
// there or the document has ended. Fewer come only at the end; `failed`
// is set when that end is the writer's failure.
inline size_t readGrowing(GrowingBytes& g, size_t at, char* to, size_t n, bool& failed) {
  std::unique_lock<std::mutex> hold(g.lock);
  g.grown.wait(hold, [&] { return g.ended || g.size >= at + n; });
  const size_t left = g.size > at ? g.size - at : 0;
  const size_t got = n < left ? n : left;
  if (got) std::memcpy(to, g.bytes + at, got);
  if (got < n && g.failed) failed = true;
  return got;
}

#endif  // ROMDELTA_LISTING_XML_GROWING_BYTES_H_
