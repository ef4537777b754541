// See durable_file.h. POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "system/durable_file.h"

namespace {

bool failed(std::string& message) {
  message = std::strerror(errno);
  return false;
}

int flushToDisk(int fd) {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
  return fdatasync(fd);
#else
  return fsync(fd);
#endif
}

// Flushes the folder that holds path, so that a name made or replaced in
// it is on the disk.
void flushFolderOf(const char* path) {
  std::string folder(path);
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool writeAll(int fd, std::string_view bytes, std::string& message) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(message);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool openDurable(const char* path, DurableFile& f, std::string& message) {
  struct stat s;
  const bool existed = lstat(path, &s) == 0;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0666);
  if (fd < 0) return failed(message);
  if (!existed) flushFolderOf(path);
  f.handle = fd;
  return true;
}

bool appendDurable(DurableFile& f, std::string_view bytes, std::string& message) {
  const int fd = static_cast<int>(f.handle);
  if (!writeAll(fd, bytes, message)) return false;
  if (flushToDisk(fd) != 0) return failed(message);
  return true;
}

void closeDurable(DurableFile& f) {
  if (f.handle >= 0) close(static_cast<int>(f.handle));
  f.handle = -1;
}

bool replaceDurable(const char* path, const char* tmpPath, std::string_view bytes, std::string& message) {
  const int fd = open(tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (fd < 0) return failed(message);
  bool ok = writeAll(fd, bytes, message);
  if (ok && flushToDisk(fd) != 0) ok = failed(message);
  if (close(fd) != 0 && ok) ok = failed(message);
  if (ok && std::rename(tmpPath, path) != 0) ok = failed(message);
  if (!ok) {
    unlink(tmpPath);
    return false;
  }
  flushFolderOf(path);
  return true;
}
