// The bit words of the reader (see tokenizer.h): those of a MaskedLine,
// sixteen bytes at a time, and those of a BreakScanner, 64 at a time.
#include "listing/tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The blank bits and the quote bits of the bytes [at, at + 16).
void bits16(const char* at, uint64_t& blanks, uint64_t& quotes) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  blanks = static_cast<uint32_t>(_mm_movemask_epi8(blank));
  quotes = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
#else
  blanks = quotes = 0;
  for (int i = 0; i < 16; ++i) {
    blanks |= uint64_t{tokenizer_detail::isBlank(at[i])} << i;
    quotes |= uint64_t{at[i] == '"'} << i;
  }
#endif
}

}  // namespace

// Sixteen bytes at a time; the chunks start at multiples of 16, so each
// lies inside one word. The last few bytes of a line of at least sixteen
// come from the line's last sixteen bytes (shifted past those done), the
// bytes of a shorter line one at a time.
void maskLine(MaskedLine& m, const char* start, size_t size) {
  m.start = start;
  m.size = size;
  for (size_t w = 0; w <= size / 64; ++w) m.blanks[w] = m.quotes[w] = 0;
  uint64_t blanks;
  uint64_t quotes;
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    bits16(start + i, blanks, quotes);
    m.blanks[i / 64] |= blanks << (i % 64);
    m.quotes[i / 64] |= quotes << (i % 64);
  }
  if (i < size && size >= 16) {
    bits16(start + size - 16, blanks, quotes);
    const size_t done = 16 - (size - i);
    m.blanks[i / 64] |= (blanks >> done) << (i % 64);
    m.quotes[i / 64] |= (quotes >> done) << (i % 64);
  } else {
    for (; i < size; ++i) {
      m.blanks[i / 64] |= uint64_t{tokenizer_detail::isBlank(start[i])} << (i % 64);
      m.quotes[i / 64] |= uint64_t{start[i] == '"'} << (i % 64);
    }
  }
  m.blanks[size / 64] |= ~uint64_t{0} << (size % 64);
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
