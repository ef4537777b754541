// See durable_file.h. Windows: wide names made from UTF-8.
#include <windows.h>

#include <string>

#include "system/durable_file.h"
#include "system/windows_text.h"

namespace {

std::wstring wide(const char* text) { return wideText(text); }

bool failed(std::string& message) {
  message = systemMessageText(GetLastError());
  return false;
}

bool writeAll(HANDLE h, std::string_view bytes, std::string& message) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD want = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    if (!WriteFile(h, bytes.data(), want, &wrote, nullptr)) return failed(message);
    bytes.remove_prefix(wrote);
  }
  return true;
}

}  // namespace

bool openDurable(const char* path, DurableFile& f, std::string& message) {
  // GENERIC_WRITE, which FlushFileBuffers needs; each write goes to the
  // end, where the file is positioned once opened (no one else writes it).
  const HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return failed(message);
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_END)) {
    failed(message);
    CloseHandle(h);
    return false;
  }
  f.handle = reinterpret_cast<intptr_t>(h);
  return true;
}

bool appendDurable(DurableFile& f, std::string_view bytes, std::string& message) {
  const HANDLE h = reinterpret_cast<HANDLE>(f.handle);
  if (!writeAll(h, bytes, message)) return false;
  if (!FlushFileBuffers(h)) return failed(message);
  return true;
}

void closeDurable(DurableFile& f) {
  if (f.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(f.handle));
  f.handle = -1;
}

bool replaceDurable(const char* path, const char* tmpPath, std::string_view bytes, std::string& message) {
  const std::wstring tmp = wide(tmpPath);
  const HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return failed(message);
  bool ok = writeAll(h, bytes, message);
  if (ok && !FlushFileBuffers(h)) ok = failed(message);
  CloseHandle(h);
  if (ok && !MoveFileExW(tmp.c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ok = failed(message);
  if (!ok) DeleteFileW(tmp.c_str());
  return ok;
}
