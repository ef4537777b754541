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
// matter. A ROM statement without double quotes is read through a
// MaskedLine: one bit per byte telling whether it is a blank or a tab, made
// sixteen bytes at a time where the processor compares sixteen bytes at
// once (SSE2), byte by byte elsewhere. Its tokens are then the runs between
// blanks, which BareTokens reads with bit scans (see there).
//
// The reader also finds the line breaks (LF and NUL bytes) 64 bytes at a
// time with a BreakScanner.
#ifndef ROMDELTA_LISTING_LISTINFO_TOKENIZER_H_
#define ROMDELTA_LISTING_LISTINFO_TOKENIZER_H_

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

// A line of at most kMaskedLineBytes bytes with one bit per byte in 64-bit
// words: whether the byte is a blank or a tab (every bit from the end of
// the line on is set), and whether it is a double quote.
constexpr size_t kMaskedLineBytes = 1024;

struct MaskedLine {
  const char* start;
  size_t size;
  uint64_t blanks[kMaskedLineBytes / 64 + 1];
  uint64_t quotes[kMaskedLineBytes / 64 + 1];
};

// Makes the words of the line [start, start + size), size at most
// kMaskedLineBytes (tokenizer.cc).
void maskLine(MaskedLine& m, const char* start, size_t size);

namespace tokenizer_detail {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace tokenizer_detail

// The tokens of a line without double quotes, read straight from the bit
// words. Without quotes every token is bare, so the tokens are the runs
// between blanks: the n-th token runs from the n-th start bit to the n-th
// end bit (a blank bit behind a byte that is no blank). Each token then
// costs a few bit operations, none of which waits for the token before (a
// token read one by one waits for the end of the previous one).
struct BareTokens {
  const MaskedLine* line = nullptr;
  size_t lastWord = 0;     // the word that holds the end of the line
  size_t startWord = 0;    // the word of startBits
  uint64_t startBits = 0;  // start bits not yet taken
  size_t endWord = 0;      // the word of endBits
  uint64_t endBits = 0;    // end bits not yet taken
};

namespace tokenizer_detail {

// Bit p: byte p of word w follows a blank (the line's first byte counts so).
inline uint64_t afterBlank(const MaskedLine& m, size_t w) {
  return (m.blanks[w] << 1) | (w ? m.blanks[w - 1] >> 63 : 1);
}

// The bits of word w at positions pos and above.
inline uint64_t atOrAbove(size_t w, size_t pos) {
  if (pos <= w * 64) return ~uint64_t{0};
  if (pos >= w * 64 + 64) return 0;
  return ~uint64_t{0} << (pos - w * 64);
}

}  // namespace tokenizer_detail

// Prepares to read the tokens that nextToken(LineCursor&) would read from
// offset from on. Returns false when the line holds a double quote from
// there on; such a line is read with a LineCursor.
inline bool startBareTokens(MaskedLine& m, size_t from, BareTokens& t) {
  using tokenizer_detail::afterBlank;
  using tokenizer_detail::atOrAbove;
  const size_t lastWord = m.size / 64;
  const size_t w = from / 64 < lastWord ? from / 64 : lastWord;
  for (size_t q = w; q <= lastWord; ++q)
    if (m.quotes[q] & atOrAbove(q, from)) return false;
  t.line = &m;
  t.lastWord = lastWord;
  t.startWord = w;
  t.startBits = ~m.blanks[w] & afterBlank(m, w) & atOrAbove(w, from);
  // A token starts at the cursor whenever the cursor stands on one.
  if (from < m.size && !tokenizer_detail::isBlank(m.start[from])) t.startBits |= uint64_t{1} << (from % 64);
  t.endWord = w;
  t.endBits = m.blanks[w] & ~afterBlank(m, w) & atOrAbove(w, from + 1);
  return true;
}

// The next token, or the empty token at the end of the line.
inline std::string_view nextToken(BareTokens& t) {
  using tokenizer_detail::afterBlank;
  const MaskedLine& m = *t.line;
  while (!t.startBits) {
    if (t.startWord == t.lastWord) return {};
    ++t.startWord;
    t.startBits = ~m.blanks[t.startWord] & afterBlank(m, t.startWord);
  }
  const size_t first = t.startWord * 64 + static_cast<size_t>(std::countr_zero(t.startBits));
  t.startBits &= t.startBits - 1;
  while (!t.endBits) {  // a token that starts has an end, at the latest the end of the line
    ++t.endWord;
    t.endBits = m.blanks[t.endWord] & ~afterBlank(m, t.endWord);
  }
  const size_t end = t.endWord * 64 + static_cast<size_t>(std::countr_zero(t.endBits));
  t.endBits &= t.endBits - 1;
  return {m.start + first, end - first};
}

// Finds the line breaks of a listing, its LF and NUL bytes (where a line
// read stops, or where the text of a line ends), 64 bytes at a time: one
// bit per byte for the 64-byte block at hand, so that the short lines of a
// listing share the work of finding their ends.
struct BreakScanner {
  const char* text;
  size_t size;
  size_t block = ~size_t{0};  // offset of the block whose bits are at hand
  uint64_t bits = 0;          // bit i: byte block + i is an LF or a NUL
};

namespace tokenizer_detail {

// The break bits of the block at offset `block` (tokenizer.cc).
uint64_t breakBits(const BreakScanner& s, size_t block);

}  // namespace tokenizer_detail

// The offset of the first LF or NUL byte in [p, limit), or limit (at most
// the size of the text). The search stops at the limit, so that each piece
// of a line of any length costs only its own bytes.
inline size_t nextBreak(BreakScanner& s, size_t p, size_t limit) {
  while (p < limit) {
    const size_t block = p & ~size_t{63};
    if (block != s.block) {
      s.block = block;
      s.bits = tokenizer_detail::breakBits(s, block);
    }
    const uint64_t bits = s.bits & (~uint64_t{0} << (p % 64));
    if (bits) {
      const size_t at = block + static_cast<size_t>(std::countr_zero(bits));
      return at < limit ? at : limit;
    }
    p = block + 64;
  }
  return limit;
}

#endif  // ROMDELTA_LISTING_LISTINFO_TOKENIZER_H_
