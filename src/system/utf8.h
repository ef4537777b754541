// A code point written as UTF-8: one byte below U+0080, two below U+0800,
// three below U+10000, four up to U+10FFFF. The callers hand over code
// points they have checked (or U+FFFD in place of one that is not), so
// nothing here judges them.
#ifndef ROMDELTA_SYSTEM_UTF8_H_
#define ROMDELTA_SYSTEM_UTF8_H_

#include <cstdint>
#include <string>

// Writes the bytes of c at out (room for four) and returns their end.
inline char* putUtf8(char* out, uint32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

inline void appendUtf8(std::string& out, uint32_t c) {
  char bytes[4];
  out.append(bytes, putUtf8(bytes, c));
}

#endif  // ROMDELTA_SYSTEM_UTF8_H_
