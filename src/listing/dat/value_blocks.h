// Append-only text storage in large blocks, for values that a reader has
// decoded and cannot leave in place (the XML reader's attribute values and
// descriptions, the RomCenter reader's values turned into UTF-8 and its
// CRCs in lower case).
//
// Values are appended one after another into the current block; a block
// once obtained never moves, so a view into it stays valid until the
// blocks are released. When a value does not fit in the room left, a new
// block is obtained, at least kValueBlockBytes (or nextBlockBytes, when a
// reader has set it ahead) and large enough for the value, so a value of
// any length is stored whole; a block of several megabytes is advised for
// huge pages (large_memory.h), so that filling it faults once per 2 MB. A
// value may also be built piece by piece (text that a parser delivers in several calls):
// it grows at the end of the current block and, when it outgrows the room
// left, moves whole into a new block of at least twice its size, so
// building a long value costs amortised linear time. Nothing is allocated
// per value.
#ifndef ROMDELTA_LISTING_DAT_VALUE_BLOCKS_H_
#define ROMDELTA_LISTING_DAT_VALUE_BLOCKS_H_

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

constexpr size_t kValueBlockBytes = size_t{1} << 20;

struct ValueBlocks {
  std::vector<std::unique_ptr<char[]>>* blocks;  // owned by the Dat
  char* block = nullptr;  // the current block, the last of *blocks
  size_t used = 0;
  size_t capacity = 0;
  size_t openStart = 0;  // where the value being built begins in block
  // The size of the next block made; a reader that can tell its values'
  // total ahead sets it before the first value, so that they fill one
  // block. When that much cannot be had, the block has the usual size.
  size_t nextBlockBytes = kValueBlockBytes;
};

// Stores a copy of the bytes and sets `value` to a view of the copy.
// Returns false when memory runs out.
bool storeValue(ValueBlocks& store, const char* bytes, size_t size, std::string_view& value);

// Reserves room for a value of `size` bytes, which the caller then fills
// through `room`, and sets `value` to a view of it. Returns false when
// memory runs out.
bool storeValueRoom(ValueBlocks& store, size_t size, char*& room, std::string_view& value);

// Starts a value that appendToValue grows and closeValue ends.
void openValue(ValueBlocks& store);

// Appends bytes to the open value. Returns false when memory runs out.
bool appendToValue(ValueBlocks& store, const char* bytes, size_t size);

// Ends the open value and returns a view of it.
std::string_view closeValue(ValueBlocks& store);

#endif  // ROMDELTA_LISTING_DAT_VALUE_BLOCKS_H_
