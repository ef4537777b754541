// See piece_stream.h. The lock is held only to look at and move the two
// counters and to copy bytes out; the writer fills its room without it.
#include "input/piece_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

void initPieceStream(PieceStream& s, size_t capacity) { s.capacity = capacity; }

size_t pieceRoom(PieceStream& s, char*& to, size_t most) {
  if (!s.ring) {  // the writer's first room: only the writer touches the pointer before it publishes
    s.ring.reset(new (std::nothrow) char[s.capacity]);
    if (!s.ring) {
      s.noRing = true;
      return 0;
    }
  }
  std::unique_lock<std::mutex> hold(s.lock);
  s.changed.wait(hold, [&] { return s.stopped || s.written < s.floor + s.capacity; });
  if (s.stopped) return 0;
  const size_t at = static_cast<size_t>(s.written % s.capacity);
  const uint64_t free = s.floor + s.capacity - s.written;
  to = s.ring.get() + at;
  return static_cast<size_t>(std::min<uint64_t>({most, s.capacity - at, free}));
}

void publishPiece(PieceStream& s, size_t n) {
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.written += n;
  }
  s.changed.notify_all();
}

void endPieces(PieceStream& s, bool failed) {
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.ended = true;
    s.failed = failed;
  }
  s.changed.notify_all();
}

size_t readPieces(PieceStream& s, uint64_t at, char* to, size_t n, bool& failed) {
  std::unique_lock<std::mutex> hold(s.lock);
  s.changed.wait(hold, [&] { return s.ended || s.written >= at + n; });
  const uint64_t left = s.written > at ? s.written - at : 0;
  const size_t got = static_cast<size_t>(std::min<uint64_t>(n, left));
  size_t done = 0;
  while (done < got) {  // at most two runs: up to the ring's end, then from its start
    const size_t from = static_cast<size_t>((at + done) % s.capacity);
    const size_t run = std::min(got - done, s.capacity - from);
    std::memcpy(to + done, s.ring.get() + from, run);
    done += run;
  }
  if (got < n && s.failed) failed = true;
  return got;
}

void raisePieceFloor(PieceStream& s, uint64_t floor) {
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (floor <= s.floor) return;
    s.floor = floor;
  }
  s.changed.notify_all();
}

void stopPieces(PieceStream& s) {
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.stopped = true;
  }
  s.changed.notify_all();
}
