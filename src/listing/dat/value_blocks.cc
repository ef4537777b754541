// See value_blocks.h. The blocks are obtained without throwing, so the
// callers (parser callbacks) can report a lack of memory as a result.
#include "listing/dat/value_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "listing/dat/large_memory.h"

namespace {

// Blocks from this size on are advised for huge pages.
constexpr size_t kHugeBlockBytes = size_t{4} << 20;

// Makes a new current block of at least `size` bytes. Returns false when
// memory runs out; the old block stays current then.
bool startBlock(ValueBlocks& store, size_t size) {
  size_t capacity = std::max({size, kValueBlockBytes, store.nextBlockBytes});
  std::unique_ptr<char[]> block(new (std::nothrow) char[capacity]);
  if (!block && capacity > std::max(size, kValueBlockBytes)) {
    // The size asked for ahead could not be had: a block of the usual size.
    capacity = std::max(size, kValueBlockBytes);
    block.reset(new (std::nothrow) char[capacity]);
  }
  if (!block) return false;
  store.nextBlockBytes = kValueBlockBytes;
  if (capacity >= kHugeBlockBytes) adviseHugePages(block.get(), capacity);
  try {
    store.blocks->push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return false;
  }
  store.block = store.blocks->back().get();
  store.used = 0;
  store.capacity = capacity;
  return true;
}

}  // namespace

bool storeValueRoom(ValueBlocks& store, size_t size, char*& room, std::string_view& value) {
  if (store.capacity - store.used < size && !startBlock(store, size)) return false;
  room = store.block + store.used;
  store.used += size;
  value = {room, size};
  return true;
}

bool storeValue(ValueBlocks& store, const char* bytes, size_t size, std::string_view& value) {
  char* copy = nullptr;
  if (!storeValueRoom(store, size, copy, value)) return false;
  if (size) std::memcpy(copy, bytes, size);
  return true;
}

void openValue(ValueBlocks& store) { store.openStart = store.used; }

bool appendToValue(ValueBlocks& store, const char* bytes, size_t size) {
  if (store.capacity - store.used < size) {
    const char* oldStart = store.block + store.openStart;
    size_t sofar = store.used - store.openStart;
    if (!startBlock(store, 2 * (sofar + size))) return false;
    if (sofar) std::memcpy(store.block, oldStart, sofar);
    store.openStart = 0;
    store.used = sofar;
  }
  if (size) std::memcpy(store.block + store.used, bytes, size);
  store.used += size;
  return true;
}

std::string_view closeValue(ValueBlocks& store) {
  return {store.block + store.openStart, store.used - store.openStart};
}
