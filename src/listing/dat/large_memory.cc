// See large_memory.h. Linux: madvise(MADV_HUGEPAGE) on whole 2 MB pages.
#include "listing/dat/large_memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void adviseHugePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = uintptr_t{1} << 21;
  // Start rounds up and end rounds down, so neighbouring memory is never advised: 6 MB of storage
  // at address 5 MB gives 6 to 10 MB, two pages.
  const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  // Storage without a whole aligned page can leave end below start, where the unsigned end - start
  // would wrap to a huge length.
  if (data && end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}
