// See memory_bound.h. POSIX: the physical pages from sysconf, the address
// space limit from getrlimit. Windows: the physical memory from
// GlobalMemoryStatusEx, and the virtual address space left to the process
// from the same call in place of an address-space limit.
#include "input/memory_bound.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace {

// What the process can hold, in bytes: the lesser of the machine's
// physical memory and the address space the process may take.
uint64_t holdableBytes() {
  uint64_t bound = UINT64_MAX;
#ifdef _WIN32
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    bound = status.ullTotalPhys;
    if (status.ullTotalVirtual < bound) bound = status.ullTotalVirtual;
  }
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) bound = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<uint64_t>(limit.rlim_cur) < bound)
    bound = static_cast<uint64_t>(limit.rlim_cur);
#endif
  return bound;
}

}  // namespace

size_t listingMemoryBound() {
  const uint64_t bound = holdableBytes() / 2;
  return bound < SIZE_MAX ? static_cast<size_t>(bound) : SIZE_MAX;
}
