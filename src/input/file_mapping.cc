// The file access that differs between platforms: fstat for what kind of
// file is open and how large (64-bit sizes everywhere: the Windows build
// defines _FILE_OFFSET_BITS=64, which makes fstat MinGW's _fstat64), and
// the mapping: mmap and munmap on POSIX systems, a read-only file mapping
// object and a view of it (CreateFileMapping, MapViewOfFile) on Windows.
//
// A regular file is mapped into memory read-only (no copy, and no fresh
// memory to fault in for the bytes), with every page mapped at once where
// the system offers it. MappedBytes.unmap releases it. On Windows
// the mapping object is closed at once: the view keeps it alive.
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "input/file_bytes.h"

namespace {

// A listing of 2 GiB or more is sized and mapped like any other.
static_assert(sizeof(decltype(stat::st_size)) >= 8, "64-bit file sizes");

#ifdef _WIN32

void unmapFile(const char* bytes, size_t) { UnmapViewOfFile(bytes); }

const char* mapBytes(FILE* f, size_t size) {
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fileno(f)));
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return nullptr;
  const void* bytes = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  CloseHandle(mapping);
  return static_cast<const char*>(bytes);
}

#else

void unmapFile(const char* bytes, size_t size) { munmap(const_cast<char*>(bytes), size); }

const char* mapBytes(FILE* f, size_t size) {
  int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;  // map every page now, in one go, rather than fault by fault
#endif
  void* bytes = mmap(nullptr, size, PROT_READ, flags, fileno(f), 0);
  return bytes == MAP_FAILED ? nullptr : static_cast<const char*>(bytes);
}

#endif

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

bool mapFile(FILE* f, MappedBytes& out) {
  const size_t size = regularFileSize(f);
  if (size == 0) return false;
  const char* bytes = mapBytes(f, size);
  if (!bytes) return false;
  out = MappedBytes{bytes, size, unmapFile};
  return true;
}
