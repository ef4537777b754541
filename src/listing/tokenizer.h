// Tokens of one listinfo line.
//
// Only blanks and tabs separate tokens. A token that starts with a double
// quote runs to the next double quote (or the end of the line) and the
// quotes are not part of it; any other token runs to the next blank or tab.
// A quote inside a bare token is an ordinary character. At the end of the
// line, and for "", the token is empty. Tokens are views into the line.
//
// Speed: the end of a bare token is found eight bytes at a time. Each word
// is XORed with eight blanks and with eight tabs, which turns those bytes
// into zero bytes, and the classic zero-byte test, (x - 0x01..) & ~x &
// 0x80.., marks them; its lowest mark is always exact (a false mark can only
// appear above a true one), so the first blank or tab of the word is the
// lowest mark of the two tests together. Words are read only while all
// eight bytes lie inside the line; the last few bytes go one at a time.
#ifndef ROMDELTA_LISTING_TOKENIZER_H_
#define ROMDELTA_LISTING_TOKENIZER_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

struct LineCursor {
  const char* pos;
  const char* end;
};

// The first blank or tab in [p, end), or end.
inline const char* findBlankOrTab(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t blanks = word ^ (kOnes * ' ');
      const uint64_t tabs = word ^ (kOnes * '\t');
      const uint64_t marks =
          (((blanks - kOnes) & ~blanks) | ((tabs - kOnes) & ~tabs)) & kHighs;
      if (marks) return p + (std::countr_zero(marks) >> 3);
      p += 8;
    }
  }
  while (p < end && *p != ' ' && *p != '\t') ++p;
  return p;
}

// Reads the token at the cursor and leaves the cursor just behind what it
// consumed.
inline std::string_view nextToken(LineCursor& c) {
  const char* p = c.pos;
  const char* end = c.end;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p == end) {
    c.pos = p;
    return {};
  }
  const char* start;
  const char* stop;
  if (*p == '"') {
    start = ++p;
    const void* quote = std::memchr(p, '"', static_cast<size_t>(end - p));
    stop = quote ? static_cast<const char*>(quote) : end;
    p = quote ? stop + 1 : end;  // step over the closing quote
  } else {
    start = p;
    stop = p = findBlankOrTab(p, end);
  }
  c.pos = p;
  return {start, static_cast<size_t>(stop - start)};
}

#endif  // ROMDELTA_LISTING_TOKENIZER_H_
