// Tokens of one listinfo line.
//
// Only blanks and tabs separate tokens. A token that starts with a double
// quote runs to the next double quote (or the end of the line) and the
// quotes are not part of it; any other token runs to the next blank or tab.
// A quote inside a bare token is an ordinary character. At the end of the
// line, and for "", the token is empty. Tokens are views into the line.
//
// Two readers give the same tokens. nextToken(LineCursor&) reads one token
// at a time, which suits a line of which only the first token or two
// matter. A ROM statement is read through a MaskedLine, which finds tokens
// with bit scans: for each 64 bytes of the line it makes
// two words, one bit per byte, sixteen bytes at a time where the processor
// compares sixteen bytes at once (SSE2) and byte by byte elsewhere:
//  - blanks: the byte is a blank or a tab; every bit from the end of the
//    line on is set, so a bare token ends at the end of the line;
//  - starts: the byte is no blank and the byte before it is one (or it is
//    the first byte), that is, a bare token could start there; a bit is set
//    at the end of the line, which stands for the empty token there.
// A token then starts at the next start bit at or after the cursor and, if
// bare, ends at the next blank bit. Behind a quoted token the cursor may
// stand on a byte that follows no blank; its start bit is set then. Words
// are made as the cursor reaches them, so a line whose first token is all
// that matters costs one word.
#ifndef ROMDELTA_LISTING_TOKENIZER_H_
#define ROMDELTA_LISTING_TOKENIZER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

struct LineCursor {
  const char* pos;
  const char* end;
};

// The first blank or tab in [p, end), or end. Eight bytes at a time: each
// word is XORed with eight blanks and with eight tabs, which turns those
// bytes into zero bytes, and the zero-byte test (x - 0x01..) & ~x & 0x80..
// marks them; its lowest mark is always exact (a false mark can only appear
// above a true one), so the first blank or tab of the word is the lowest
// mark of the two tests together. Words are read only while all eight
// bytes lie inside the line; the last few bytes go one at a time.
inline const char* findBlankOrTab(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t blanks = word ^ (kOnes * ' ');
      const uint64_t tabs = word ^ (kOnes * '\t');
      const uint64_t marks = (((blanks - kOnes) & ~blanks) | ((tabs - kOnes) & ~tabs)) & kHighs;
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

// A line of at most kMaskedLineBytes bytes, read through its bit words.
constexpr size_t kMaskedLineBytes = 1024;

struct MaskedLine {
  const char* start;
  size_t size;
  size_t pos;       // the cursor, as an offset from start
  size_t ready;     // words made so far
  uint64_t carry;   // 1 when the last byte of the last word made is a blank
  uint64_t blanks[kMaskedLineBytes / 64 + 1];
  uint64_t starts[kMaskedLineBytes / 64 + 1];
  uint64_t quotes[kMaskedLineBytes / 64 + 1];  // the byte is a double quote
};

namespace tokenizer_detail {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Makes the next word of the line (tokenizer.cc).
void makeWord(MaskedLine& m);

// Makes sure that a token can start at the cursor.
inline void markCursor(MaskedLine& m) {
  if (m.pos >= m.size || isBlank(m.start[m.pos])) return;
  while (m.ready <= m.pos / 64) makeWord(m);
  m.starts[m.pos / 64] |= uint64_t{1} << (m.pos % 64);
}

}  // namespace tokenizer_detail

// Prepares the line [start, start + size), size at most kMaskedLineBytes,
// with the cursor at offset pos.
inline void maskLine(MaskedLine& m, const char* start, size_t size, size_t pos) {
  m.start = start;
  m.size = size;
  m.pos = pos;
  m.ready = 0;
  m.carry = 1;  // the first byte of the line follows no token
  tokenizer_detail::markCursor(m);
}

// Puts the cursor back at offset pos, where it stood before.
inline void rewindLine(MaskedLine& m, size_t pos) { m.pos = pos; }

// Reads the token at the cursor, exactly as nextToken(LineCursor&) would.
inline std::string_view nextToken(MaskedLine& m) {
  size_t w = m.pos / 64;
  while (m.ready <= w) tokenizer_detail::makeWord(m);
  uint64_t bits = m.starts[w] & (~uint64_t{0} << (m.pos % 64));
  while (!bits) {
    if (++w == m.ready) tokenizer_detail::makeWord(m);
    bits = m.starts[w];
  }
  const size_t first = w * 64 + static_cast<size_t>(std::countr_zero(bits));
  if (first >= m.size) {
    m.pos = m.size;
    return {};
  }
  const char* token = m.start + first;
  if (*token == '"') {
    const size_t rest = m.size - first - 1;
    const void* quote = std::memchr(token + 1, '"', rest);
    const size_t length = quote ? static_cast<size_t>(static_cast<const char*>(quote) - token - 1) : rest;
    m.pos = quote ? first + length + 2 : m.size;  // step over the closing quote
    tokenizer_detail::markCursor(m);
    return {token + 1, length};
  }
  bits = m.blanks[w] & (~uint64_t{0} << (first % 64));
  while (!bits) {
    if (++w == m.ready) tokenizer_detail::makeWord(m);
    bits = m.blanks[w];
  }
  m.pos = w * 64 + static_cast<size_t>(std::countr_zero(bits));
  return {token, m.pos - first};
}

// The tokens of a line without double quotes, all at once: where each
// starts and ends. Without quotes every token is bare, so the tokens are
// the runs between blanks, and the n-th token runs from the n-th start bit
// to the n-th end bit (a blank bit behind a byte that is no blank). Listing
// them takes a few instructions a token, none of which waits for the token
// before, where reading them one by one would.
struct TokenList {
  uint16_t start[kMaskedLineBytes / 2 + 1];
  uint16_t end[kMaskedLineBytes / 2 + 1];
  size_t count;
};

// Lists the tokens that nextToken would read from the cursor at offset
// from on. Returns false, listing nothing, when the line holds a double
// quote from there on.
inline bool listTokens(MaskedLine& m, size_t from, TokenList& list) {
  list.count = 0;
  if (from >= m.size) return true;
  while (m.ready <= m.size / 64) tokenizer_detail::makeWord(m);
  // The bits of word w at positions pos and above.
  auto atOrAbove = [](size_t w, size_t pos) -> uint64_t {
    if (pos <= w * 64) return ~uint64_t{0};
    if (pos >= w * 64 + 64) return 0;
    return ~uint64_t{0} << (pos - w * 64);
  };
  const size_t firstWord = from / 64;
  for (size_t w = firstWord; w <= m.size / 64; ++w)
    if (m.quotes[w] & atOrAbove(w, from)) return false;
  uint64_t carry = firstWord ? m.blanks[firstWord - 1] >> 63 : 1;  // the blank bit before the word
  size_t starts = 0;
  size_t ends = 0;
  for (size_t w = firstWord; w <= m.size / 64; ++w) {
    const uint64_t blanks = m.blanks[w];
    const uint64_t before = (blanks << 1) | carry;  // bit p: the byte before p is a blank
    carry = blanks >> 63;
    uint64_t startBits = ~blanks & before & atOrAbove(w, from);
    if (w == firstWord && !tokenizer_detail::isBlank(m.start[from])) startBits |= uint64_t{1} << (from % 64);
    uint64_t endBits = blanks & ~before & atOrAbove(w, from + 1);
    for (; startBits; startBits &= startBits - 1)
      list.start[starts++] = static_cast<uint16_t>(w * 64 + static_cast<size_t>(std::countr_zero(startBits)));
    for (; endBits; endBits &= endBits - 1)
      list.end[ends++] = static_cast<uint16_t>(w * 64 + static_cast<size_t>(std::countr_zero(endBits)));
  }
  list.count = starts;
  return true;
}

// The first LF or NUL byte in [p, p + n), or p + n: where a line read of
// the listing stops or where its text ends (tokenizer.cc).
const char* findLineBreak(const char* p, size_t n);

#endif  // ROMDELTA_LISTING_TOKENIZER_H_
