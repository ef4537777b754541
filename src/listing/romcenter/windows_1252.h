// Windows-1252 text written as UTF-8.
//
// Every byte below 0x80 is ASCII and stays as it is; a byte from 0xA0 up is
// the code point of the same number (Latin-1); the bytes 0x80 to 0x9F are
// the code page's own characters (the euro sign, typographic quotes,
// dashes, ...), and the five of them the code page leaves unassigned (81,
// 8D, 8F, 90, 9D) are the control characters of their own number, as
// Windows itself decodes them. A byte thus becomes one to three bytes of
// UTF-8, and no byte is lost.
#ifndef ROMDELTA_LISTING_ROMCENTER_WINDOWS_1252_H_
#define ROMDELTA_LISTING_ROMCENTER_WINDOWS_1252_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The code point of a Windows-1252 byte.
uint32_t windows1252CodePoint(unsigned char byte);

// Whether any byte of the text is 0x80 or above (eight bytes at a time).
inline bool hasHighByte(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ull) return true;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
  return false;
}

// The UTF-8 of the Windows-1252 text into out, which has room for three
// bytes per byte of the text; returns the end of what was written.
char* windows1252ToUtf8(std::string_view text, char* out);

// The same, appended to a string.
void appendWindows1252AsUtf8(std::string& out, std::string_view text);

#endif  // ROMDELTA_LISTING_ROMCENTER_WINDOWS_1252_H_
