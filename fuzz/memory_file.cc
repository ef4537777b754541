// See memory_file.h. The temporary file of Windows is written, rewound and
// read back; a POSIX stream over memory needs no copy. The temporary file
// is made in the user's temporary folder with a name unique to it, and
// deleted when closed: the C runtime's tmpfile makes its names in the
// drive's root from a count of its own process, and so fails when tests
// run in parallel.
#include "memory_file.h"

#include <cstdlib>

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

FILE* temporaryFile() {
  char folder[MAX_PATH + 1];
  char path[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > MAX_PATH || GetTempFileNameA(folder, "rdt", 0, path) == 0) return nullptr;
  const HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileA(path);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE* f = _fdopen(fd, "w+b");
  if (!f) _close(fd);
  return f;
}

}  // namespace

FILE* openReading(std::string& bytes) {
  FILE* f = temporaryFile();
  if (!f) return nullptr;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

std::string captureWrites(const std::function<void(FILE*)>& write, bool& ok) {
  std::string text;
  FILE* f = temporaryFile();
  ok = f != nullptr;
  if (!f) return text;
  write(f);
  ok = std::fflush(f) == 0 && std::fseek(f, 0, SEEK_SET) == 0;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
  ok = !std::ferror(f) && std::fclose(f) == 0 && ok;
  return text;
}

#else

FILE* openReading(std::string& bytes) {
  if (bytes.empty()) return std::tmpfile();  // fmemopen takes no empty buffer
  return fmemopen(bytes.data(), bytes.size(), "r");
}

std::string captureWrites(const std::function<void(FILE*)>& write, bool& ok) {
  char* data = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&data, &size);
  ok = f != nullptr;
  if (!f) return {};
  write(f);
  ok = std::fclose(f) == 0;  // sets data and size
  std::string text(data, size);
  std::free(data);
  return text;
}

#endif
