// The words of a MaskedLine (see tokenizer.h), sixteen bytes at a time.
#include "listing/tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tokenizer_detail {

namespace {

// The blank bits of the bytes [at, at + 16), all inside the line.
uint64_t blankBits16(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  return static_cast<uint32_t>(_mm_movemask_epi8(hits));
#else
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= uint64_t{isBlank(at[i])} << i;
  return bits;
#endif
}

}  // namespace

void makeWord(MaskedLine& m) {
  const size_t w = m.ready++;
  const size_t first = w * 64;
  uint64_t blanks = 0;
  if (first + 64 <= m.size) {
    for (size_t i = 0; i < 64; i += 16) blanks |= blankBits16(m.start + first + i) << i;
  } else {
    const size_t have = m.size > first ? m.size - first : 0;  // bytes of the line in this word
    size_t i = 0;
    for (; i + 16 <= have; i += 16) blanks |= blankBits16(m.start + first + i) << i;
    if (i < have && m.size >= 16) {
      // The last sixteen bytes of the line, of which the first 16 - (have - i)
      // are done already; i is a multiple of 16, so the rest fits the word.
      blanks |= (blankBits16(m.start + m.size - 16) >> (16 - (have - i))) << i;
    } else {
      for (; i < have; ++i) blanks |= uint64_t{isBlank(m.start[first + i])} << i;
    }
    blanks |= ~uint64_t{0} << have;  // have < 64 here
  }
  uint64_t starts = ~blanks & ((blanks << 1) | m.carry);
  if (m.size >= first && m.size - first < 64) starts |= uint64_t{1} << (m.size - first);
  m.carry = blanks >> 63;
  m.blanks[w] = blanks;
  m.starts[w] = starts;
}

}  // namespace tokenizer_detail
