// See folder_entries.h. POSIX systems. Linux renames with renameat2 and
// RENAME_NOREPLACE; on a file system that lacks it (EINVAL), and on other
// systems, a file or link is renamed by making a hard link at the target
// (which fails when the target exists) and then removing the old name,
// and a folder (which cannot be hard-linked) by rename after checking
// that the target is absent: rename(2) never replaces a folder that holds
// anything, so at worst an empty folder made at that very moment would be
// replaced. Entries are looked at with lstat, so a link is never followed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <sys/syscall.h>
#include <linux/fs.h>
#endif

#include "system/folder_entries.h"
#include "system/system.h"

namespace {

RenameResult failed(std::string& message) {
  if (errno == EEXIST || errno == ENOTEMPTY) return RenameResult::kTaken;
  message = std::strerror(errno);
  return RenameResult::kFailed;
}

// Renames by link and unlink, or for a folder by a checked rename.
RenameResult renameByLink(const char* from, const char* to, std::string& message) {
  struct stat s;
  if (lstat(from, &s) != 0) return failed(message);
  if (S_ISDIR(s.st_mode)) {
    struct stat t;
    if (lstat(to, &t) == 0) return RenameResult::kTaken;
    if (std::rename(from, to) != 0) return failed(message);
    return RenameResult::kDone;
  }
  if (linkat(AT_FDCWD, from, AT_FDCWD, to, 0) != 0) return failed(message);
  if (unlink(from) != 0) {
    const int error = errno;
    unlink(to);
    errno = error;
    return failed(message);
  }
  return RenameResult::kDone;
}

}  // namespace

EntryKind entryKind(const char* path) {
  struct stat s;
  if (lstat(path, &s) != 0) return EntryKind::kNone;
  if (S_ISLNK(s.st_mode)) return EntryKind::kLink;
  return S_ISDIR(s.st_mode) ? EntryKind::kFolder : EntryKind::kOther;
}

bool isFolder(const char* path) {
  struct stat s;
  return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

namespace {

// Whether the entry of the folder open as `folder` is a folder: its
// d_type when the file system gives one, else (and for a link) stat.
bool entryIsFolder(DIR* folder, const dirent* e) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
#endif
  struct stat s;
  return fstatat(dirfd(folder), e->d_name, &s, 0) == 0 && S_ISDIR(s.st_mode);
}

bool readNames(const char* path, bool markFolders, std::string& names, std::string& message) {
  DIR* folder = opendir(path);
  if (!folder) {
    message = std::strerror(errno);
    return false;
  }
  errno = 0;
  while (const dirent* e = readdir(folder)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names += e->d_name;
      if (markFolders && entryIsFolder(folder, e)) names += '/';
      names += '\0';
    }
    errno = 0;
  }
  const int error = errno;
  closedir(folder);
  if (error == 0) return true;
  message = std::strerror(error);
  return false;
}

}  // namespace

bool readFolderNames(const char* path, std::string& names, std::string& message) {
  return readNames(path, false, names, message);
}

bool canReadFolder(const char* path, std::string& message) {
  DIR* folder = opendir(path);
  if (!folder) {
    message = std::strerror(errno);
    return false;
  }
  closedir(folder);
  return true;
}

bool readFolderEntries(const char* path, std::string& names, std::string& message) {
  return readNames(path, true, names, message);
}

RenameResult platformRenameNoReplace(const char* from, const char* to, std::string& message) {
#if defined(__linux__) && defined(SYS_renameat2)
  if (!refusals.renameNoReplaceLacking &&
      syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    return RenameResult::kDone;
  if (!refusals.renameNoReplaceLacking && errno != EINVAL && errno != ENOSYS) return failed(message);
#endif
  return renameByLink(from, to, message);
}

bool makeFolder(const char* path, std::string& message) {
  if (mkdir(path, 0777) == 0) return true;
  const int error = errno;
  if (error == EEXIST && isFolder(path)) return true;
  message = std::strerror(error);
  return false;
}

bool windowsNameRules() { return false; }

bool folderNamesCaseBlind() { return false; }
