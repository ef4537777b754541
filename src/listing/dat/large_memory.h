// Large tables and huge pages.
//
// A full-size listing fills tables of tens of megabytes, and the kernel
// hands out fresh memory one 4 KB page fault at a time, which costs more
// than filling the tables. Where the platform offers transparent huge pages
// on request, adviseHugePages asks for them on the 2 MB-aligned inside of a
// table's storage, so that filling it faults once per 2 MB. It is only
// advice: nothing changes where the platform ignores or refuses it.
#ifndef ROMDELTA_LISTING_DAT_LARGE_MEMORY_H_
#define ROMDELTA_LISTING_DAT_LARGE_MEMORY_H_

#include <cstddef>
#include <vector>

void adviseHugePages(const void* data, size_t bytes);

// Reserves room for count records and advises huge pages for it.
template <typename T>
void reserveLarge(std::vector<T>& table, size_t count) {
  table.reserve(count);
  adviseHugePages(table.data(), table.capacity() * sizeof(T));
}

#endif  // ROMDELTA_LISTING_DAT_LARGE_MEMORY_H_
