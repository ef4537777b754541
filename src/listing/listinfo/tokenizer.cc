// The bit words of the reader (see tokenizer.h): those of a MaskedLine,
// sixteen bytes at a time, and those of a BreakScanner, 64 at a time.
#include "listing/listinfo/tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes at a time, the chunks of each 64-byte word gathered in
// registers. The last few bytes of a line of at least sixteen come from the
// line's last sixteen bytes (shifted past those already done), the bytes of
// a shorter line one at a time.
void maskLine(MaskedLine& m, const char* start, size_t size) {
  m.start = start;
  m.size = size;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i quote = _mm_set1_epi8('"');
  auto chunk = [&](size_t at, uint64_t& blanks, uint64_t& quotes) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + at));
    blanks = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab))));
    quotes = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
  };
#else
  auto chunk = [&](size_t at, uint64_t& blanks, uint64_t& quotes) {
    blanks = quotes = 0;
    for (size_t i = 0; i < 16; ++i) {
      blanks |= uint64_t{tokenizer_detail::isBlank(start[at + i])} << i;
      quotes |= uint64_t{start[at + i] == '"'} << i;
    }
  };
#endif
  for (size_t w = 0; w <= size / 64; ++w) {
    uint64_t wordBlanks = 0;
    uint64_t wordQuotes = 0;
    for (size_t i = w * 64; i < w * 64 + 64 && i < size; i += 16) {
      uint64_t blanks;
      uint64_t quotes;
      if (i + 16 <= size) {
        chunk(i, blanks, quotes);
      } else if (size >= 16) {
        chunk(size - 16, blanks, quotes);
        blanks >>= 16 - (size - i);
        quotes >>= 16 - (size - i);
      } else {
        blanks = quotes = 0;
        for (size_t j = i; j < size; ++j) {
          blanks |= uint64_t{tokenizer_detail::isBlank(start[j])} << (j - i);
          quotes |= uint64_t{start[j] == '"'} << (j - i);
        }
      }
      wordBlanks |= blanks << (i % 64);
      wordQuotes |= quotes << (i % 64);
    }
    if (w == size / 64) wordBlanks |= ~uint64_t{0} << (size % 64);
    m.blanks[w] = wordBlanks;
    m.quotes[w] = wordQuotes;
  }
}

namespace tokenizer_detail {

uint64_t breakBits(const BreakScanner& s, size_t block) {
  const char* p = s.text + block;
  uint64_t bits = 0;
  size_t i = 0;
#if defined(__SSE2__)
  if (block + 64 <= s.size) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; i < 64; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const uint64_t hits = static_cast<uint32_t>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, nul))));
      bits |= hits << i;
    }
    return bits;
  }
#endif
  const size_t have = s.size - block < 64 ? s.size - block : 64;
  for (; i < have; ++i) bits |= uint64_t{p[i] == '\n' || p[i] == '\0'} << i;
  return bits;
}

}  // namespace tokenizer_detail
