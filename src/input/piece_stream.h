// Bytes that one thread writes and another reads as they come, through a
// ring of fixed size: a listing as it comes out of a decompressor.
//
// The writer asks for room (pieceRoom), writes there without the lock and
// publishes what it wrote (publishPiece); it ends the stream, cleanly or
// failed (endPieces). The reader copies bytes from any offset at or past
// its floor (readPieces) and moves the floor on as it goes
// (raisePieceFloor): the ring keeps every byte from the floor on, and the
// writer waits while writing more would overwrite one of them. So the
// bytes held never exceed the ring, however long the listing is. A reader
// that stops early says so (stopPieces); the writer then gets no more room
// and stops too.
//
// Invariants: the floor never passes the reader's offset; the writer
// writes only below floor + capacity; the byte at offset o lies at
// ring[o % capacity]. A floor past `written` lets the writer pass the
// bytes before it by (a skip: the reader never asks for them).
#ifndef ROMDELTA_INPUT_PIECE_STREAM_H_
#define ROMDELTA_INPUT_PIECE_STREAM_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

struct PieceStream {
  std::mutex lock;
  std::condition_variable changed;
  std::unique_ptr<char[]> ring;
  size_t capacity = 0;
  uint64_t written = 0;  // bytes published, under the lock
  uint64_t floor = 0;    // the reader needs no byte before it, under the lock
  bool ended = false;    // no more will come
  bool failed = false;   // ended short: the writer failed
  bool stopped = false;  // the reader reads no more
  bool noRing = false;   // the writer: no memory for the ring
};

// Sets the ring's size. The writer makes the ring when it first asks for
// room, so that a decompressor has set itself up before the ring takes
// its memory (libarchive cannot fail its own small allocations gently).
void initPieceStream(PieceStream& s, size_t capacity);

// The writer: waits for room and points `to` at up to `most` bytes of it,
// all in one run of the ring. Returns their count, or 0 once the reader
// has stopped or when no memory for the ring can be had (noRing).
size_t pieceRoom(PieceStream& s, char*& to, size_t most);
void publishPiece(PieceStream& s, size_t n);
void endPieces(PieceStream& s, bool failed);

// The reader: copies up to n bytes from offset `at` (at or past the
// floor), waiting until n are there or the stream has ended. Fewer come
// only at the end; `failed` is set when that end is the writer's failure.
size_t readPieces(PieceStream& s, uint64_t at, char* to, size_t n, bool& failed);
// The reader needs no byte before `floor` any more (a lower one is ignored).
void raisePieceFloor(PieceStream& s, uint64_t floor);
void stopPieces(PieceStream& s);

#endif  // ROMDELTA_INPUT_PIECE_STREAM_H_
