// See xml_char_check.h. The word test is exact, as no sum carries from one
// byte into the next: for a byte b without its top bit, b < 0x20 when the
// top bit of b + 0x60 is clear, and b == c when the top bit of
// ((b ^ c) + 0x7F) | (b ^ c) is clear. A word passes when no byte has its
// top bit set and each byte below 0x20 is a tab, LF or CR.
#include "listing/xml/xml_char_check.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint64_t kHigh = 0x8080808080808080ULL;
constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kOnes = 0x0101010101010101ULL;

// The top bit of each byte equal to c (for words without top bits).
inline uint64_t bytesEqual(uint64_t w, unsigned c) {
  uint64_t t = w ^ (kOnes * c);
  return ~((t + kLow) | t) & kHigh;
}

// Whether an eight-byte word is plain ASCII text that XML allows.
inline bool plainWord(uint64_t w) {
  if (w & kHigh) return false;
  uint64_t control = ~(w + kOnes * 0x60) & kHigh;
  if (control == 0) return true;
  return (control & ~(bytesEqual(w, '\t') | bytesEqual(w, '\n') | bytesEqual(w, '\r'))) == 0;
}

// The length of the allowed character at p, 0 when it is not allowed, or
// n + 1 when it is cut off by the end.
size_t charLength(const unsigned char* p, size_t n) {
  unsigned c = p[0];
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  size_t len;
  uint32_t cp;
  if (c < 0xC2) return 0;
  if (c < 0xE0) {
    len = 2;
    cp = c & 0x1F;
  } else if (c < 0xF0) {
    len = 3;
    cp = c & 0x0F;
  } else if (c < 0xF5) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  for (size_t i = 1; i < len; ++i) {
    if (i >= n) return n + 1;
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0xFFFE)) return 0;
  if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return len;
}

}  // namespace

size_t checkXmlChars(const unsigned char* p, size_t n, bool& invalid) {
  size_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (plainWord(w)) {
        i += 8;
        continue;
      }
    }
    size_t len = charLength(p + i, n - i);
    if (len == 0) {
      invalid = true;
      return i;
    }
    if (len > n - i) return i;
    i += len;
  }
  return i;
}
