// See folder_entries.h. Windows: wide names made from UTF-8, MoveFileExW
// without MOVEFILE_REPLACE_EXISTING (which fails when the target exists,
// the check made by the system in the same step), FindFirstFileW for the
// names, GetFileAttributesW for the kind (a reparse point, a link or a
// junction, is never followed), and the system's messages from
// FormatMessageW, as UTF-8 without their line end.
#include <windows.h>

#include <cwchar>
#include <string>

#include "system/folder_entries.h"
#include "system/windows_text.h"

namespace {

std::wstring wide(const char* text) { return wideText(text); }
std::string systemMessage(DWORD error) { return systemMessageText(error); }

// Opens the search of the folder's entries: false with the message when
// the path is no folder or cannot be read; an empty folder (no entry at
// all, which a drive's root can be) gives INVALID_HANDLE_VALUE and true.
bool findFirst(const char* path, WIN32_FIND_DATAW& found, HANDLE& h, std::string& message) {
  h = INVALID_HANDLE_VALUE;
  if (!isFolder(path)) {
    message = systemMessage(ERROR_DIRECTORY);
    return false;
  }
  h = FindFirstFileW((wide(path) + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return true;
  message = systemMessage(error);
  return false;
}

}  // namespace

EntryKind entryKind(const char* path) {
  const DWORD a = GetFileAttributesW(wide(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return EntryKind::kNone;
  if (a & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder : EntryKind::kOther;
}

bool isFolder(const char* path) {
  const DWORD a = GetFileAttributesW(wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

bool readNames(const char* path, bool markFolders, std::string& names, std::string& message) {
  WIN32_FIND_DATAW found;
  HANDLE h;
  if (!findFirst(path, found, h, message)) return false;
  if (h == INVALID_HANDLE_VALUE) return true;
  do {
    if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0) {
      names += narrowText(found.cFileName);
      if (markFolders && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names += '/';
      names += '\0';
    }
  } while (FindNextFileW(h, &found));
  const DWORD error = GetLastError();
  FindClose(h);
  if (error == ERROR_NO_MORE_FILES) return true;
  message = systemMessage(error);
  return false;
}

}  // namespace

bool readFolderNames(const char* path, std::string& names, std::string& message) {
  return readNames(path, false, names, message);
}

bool canReadFolder(const char* path, std::string& message) {
  WIN32_FIND_DATAW found;
  HANDLE h;
  if (!findFirst(path, found, h, message)) return false;
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
  return true;
}

bool readFolderEntries(const char* path, std::string& names, std::string& message) {
  return readNames(path, true, names, message);
}

RenameResult platformRenameNoReplace(const char* from, const char* to, std::string& message) {
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0)) return RenameResult::kDone;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return RenameResult::kTaken;
  message = systemMessage(error);
  return RenameResult::kFailed;
}

bool makeFolder(const char* path, std::string& message) {
  if (CreateDirectoryW(wide(path).c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS && isFolder(path)) return true;
  message = systemMessage(error);
  return false;
}

bool windowsNameRules() { return true; }

bool folderNamesCaseBlind() { return true; }
