// See memory_file.h. The temporary file of Windows is written, rewound and
// read back; a POSIX stream over memory needs no copy.
#include "memory_file.h"

#include <cstdlib>

#ifdef _WIN32

FILE* openReading(std::string& bytes) {
  FILE* f = std::tmpfile();
  if (!f) return nullptr;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

std::string captureWrites(const std::function<void(FILE*)>& write, bool& ok) {
  std::string text;
  FILE* f = std::tmpfile();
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
