// See windows_1252.h. The 32 code points of 0x80 to 0x9F are a table; the
// rest is arithmetic.
#include "listing/romcenter/windows_1252.h"

#include "system/utf8.h"

namespace {

constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

uint32_t windows1252CodePoint(unsigned char byte) {
  // Byte 0x93 takes entry 19, U+201C; 0xE9 lies past the table and stays U+00E9.
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// The largest code point here, 0x2122, needs three bytes in UTF-8, hence the room asked of the
// caller.
char* windows1252ToUtf8(std::string_view text, char* out) {
  for (const char c : text) {
    // Where char is signed, 0xE9 would be negative and pass the ASCII test without this cast.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      *out++ = c;
    else
      out = putUtf8(out, windows1252CodePoint(byte));
  }
  return out;
}

void appendWindows1252AsUtf8(std::string& out, std::string_view text) {
  for (const char c : text) appendUtf8(out, windows1252CodePoint(static_cast<unsigned char>(c)));
}
