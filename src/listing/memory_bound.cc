// See memory_bound.h. POSIX: the physical pages from sysconf, the address
// space limit from getrlimit.
#include "listing/memory_bound.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

size_t listingMemoryBound() {
  uint64_t bound = UINT64_MAX;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) bound = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<uint64_t>(limit.rlim_cur) < bound)
    bound = static_cast<uint64_t>(limit.rlim_cur);
  bound /= 2;
  return bound < SIZE_MAX ? static_cast<size_t>(bound) : SIZE_MAX;
}
