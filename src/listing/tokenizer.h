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
//
// A line of many tokens (a ROM statement) is read through a MaskedLine
// instead: one bit per byte of the line telling whether it is a blank or a
// tab, made sixteen bytes at a time where the processor compares sixteen
// bytes at once (SSE2), byte by byte elsewhere. The start and the end of
// each token are then the next clear or set bit, found with one bit scan
// per 64 bytes; bits behind the end of the line are set, so a token ends at
// the end of the line. A quoted token is read as nextToken reads it. Both
// readers give the same tokens for every line.
#ifndef ROMDELTA_LISTING_TOKENIZER_H_
#define ROMDELTA_LISTING_TOKENIZER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A line of at most kMaskedLineBytes bytes with its blank-or-tab bits.
constexpr size_t kMaskedLineBytes = 1024;

struct MaskedLine {
  const char* start;
  size_t size;
  size_t pos;  // the cursor, as an offset from start
  uint64_t blanks[kMaskedLineBytes / 64];
};

// Prepares the line [start, start + size), size at most kMaskedLineBytes,
// with the cursor at offset pos.
inline void maskLine(MaskedLine& m, const char* start, size_t size, size_t pos) {
  m.start = start;
  m.size = size;
  m.pos = pos;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  auto bitsAt = [&](size_t at) -> uint64_t {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + at));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab));
    return static_cast<uint32_t>(_mm_movemask_epi8(hits));
  };
  for (; i + 16 <= size; i += 16) {
    const uint64_t bits = bitsAt(i);
    m.blanks[i / 64] = i % 64 ? m.blanks[i / 64] | bits << (i % 64) : bits;
  }
  if (i < size && size >= 16) {
    // The last sixteen bytes of the line, of which the first 16 - (size - i)
    // are done already; i is a multiple of 16, so the rest fits its word.
    const uint64_t bits = bitsAt(size - 16) >> (16 - (size - i));
    m.blanks[i / 64] = i % 64 ? m.blanks[i / 64] | bits << (i % 64) : bits;
    i = size;
  }
#endif
  for (; i < size; ++i) {
    if (i % 64 == 0) m.blanks[i / 64] = 0;
    if (start[i] == ' ' || start[i] == '\t') m.blanks[i / 64] |= uint64_t{1} << (i % 64);
  }
  if (size % 64) m.blanks[size / 64] |= ~uint64_t{0} << (size % 64);
}

// Reads the token at the cursor, exactly as nextToken would.
inline std::string_view nextToken(MaskedLine& m) {
  const size_t size = m.size;
  size_t p = m.pos;
  while (p < size) {  // skip blanks and tabs: find the next clear bit
    const uint64_t tokenBytes = ~m.blanks[p / 64] >> (p % 64);
    if (tokenBytes) {
      p += static_cast<size_t>(std::countr_zero(tokenBytes));
      break;
    }
    p = (p | 63) + 1;
  }
  if (p >= size) {
    m.pos = size;
    return {};
  }
  const char* start = m.start + p;
  if (*start == '"') {
    ++start;
    const size_t rest = size - (p + 1);
    const void* quote = std::memchr(start, '"', rest);
    const size_t length = quote ? static_cast<size_t>(static_cast<const char*>(quote) - start) : rest;
    m.pos = quote ? p + 1 + length + 1 : size;  // step over the closing quote
    return {start, length};
  }
  const size_t first = p;
  for (;;) {  // find the next set bit: the blank or tab behind the token
    const uint64_t blankBytes = m.blanks[p / 64] >> (p % 64);
    if (blankBytes) {
      p += static_cast<size_t>(std::countr_zero(blankBytes));
      break;
    }
    p = (p | 63) + 1;
    if (p >= size) break;
  }
  if (p > size) p = size;
  m.pos = p;
  return {m.start + first, p - first};
}

#endif  // ROMDELTA_LISTING_TOKENIZER_H_
