// The file access that differs between platforms, POSIX form: fstat for
// what kind of file is open and how large, mmap and munmap for the mapping.
//
// A regular file is mapped into memory read-only (no copy, and no fresh
// memory to fault in for the bytes), with every page mapped at once where
// the system offers it. The Dat's FileMappingRelease unmaps it.
#include <sys/mman.h>
#include <sys/stat.h>

#include "listing/listing_bytes.h"

namespace {

void unmapFile(const char* bytes, size_t size) { munmap(const_cast<char*>(bytes), size); }

}  // namespace

bool isDirectory(FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

size_t regularFileSize(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
  return static_cast<size_t>(st.st_size);
}

bool mapFile(FILE* f, Dat& dat) {
  const size_t size = regularFileSize(f);
  if (size == 0) return false;
  int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;  // map every page now, in one go, rather than fault by fault
#endif
  void* bytes = mmap(nullptr, size, PROT_READ, flags, fileno(f), 0);
  if (bytes == MAP_FAILED) return false;
  dat.mapping = {static_cast<const char*>(bytes), FileMappingRelease{size, unmapFile}};
  return true;
}
