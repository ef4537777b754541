// See same_file.h. A file is known by the device and the file number it
// lives at: POSIX systems give both by stat (st_dev, st_ino); on Windows
// stat's file number is always 0, so both files are opened (for no access,
// which any file allows; a directory needs the backup flag to be opened)
// and their volume serial numbers and file indexes compared.
#include "app/same_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32

namespace {

// The identity of the file at path; false when it cannot be had.
bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool sameRegularFile(const char* path, const char* other) {
  BY_HANDLE_FILE_INFORMATION a, b;
  return fileIdentity(path, a) && !(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         fileIdentity(other, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

#else

bool sameRegularFile(const char* path, const char* other) {
  struct stat a, b;
  return stat(path, &a) == 0 && S_ISREG(a.st_mode) && stat(other, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

#endif
