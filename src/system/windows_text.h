// Windows only: the text conversions the Windows parts of this folder
// share. The program's paths and messages are UTF-8; the system's wide
// calls take and give UTF-16. A text that cannot be converted becomes
// empty (a path that then names nothing, which the call reports).
#ifndef ROMDELTA_SYSTEM_WINDOWS_TEXT_H_
#define ROMDELTA_SYSTEM_WINDOWS_TEXT_H_

#include <windows.h>

#include <string>

// UTF-8 to UTF-16.
inline std::wstring wideText(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// UTF-16 to UTF-8.
inline std::string narrowText(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// The system's message for an error code, as UTF-8 without its line end;
// "error N" when the system has none.
inline std::string systemMessageText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n && text ? narrowText(text) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

#endif  // ROMDELTA_SYSTEM_WINDOWS_TEXT_H_
