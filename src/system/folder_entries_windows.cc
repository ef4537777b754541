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

namespace {

std::wstring wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::string narrow(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::string systemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n && text ? narrow(text) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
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
  if (!isFolder(path)) {
    message = systemMessage(ERROR_DIRECTORY);
    return false;
  }
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW((wide(path) + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    message = systemMessage(error);
    return false;
  }
  do {
    if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0) {
      names += narrow(found.cFileName);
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
  if (!isFolder(path)) {
    message = systemMessage(ERROR_DIRECTORY);
    return false;
  }
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW((wide(path) + L"\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    message = systemMessage(error);
    return false;
  }
  FindClose(h);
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
