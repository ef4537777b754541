// The words of a MaskedLine (see tokenizer.h), sixteen bytes at a time.
#include "listing/tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tokenizer_detail {

namespace {

struct Bits16 {
  uint64_t blanks;
  uint64_t quotes;
};

// The blank and quote bits of the bytes [at, at + 16), all inside the line.
Bits16 bits16(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  const __m128i quotes = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  return {static_cast<uint32_t>(_mm_movemask_epi8(blanks)),
          static_cast<uint32_t>(_mm_movemask_epi8(quotes))};
#else
  Bits16 bits{0, 0};
  for (int i = 0; i < 16; ++i) {
    bits.blanks |= uint64_t{isBlank(at[i])} << i;
    bits.quotes |= uint64_t{at[i] == '"'} << i;
  }
  return bits;
#endif
}

}  // namespace

void makeWord(MaskedLine& m) {
  const size_t w = m.ready++;
  const size_t first = w * 64;
  uint64_t blanks = 0;
  uint64_t quotes = 0;
  auto add = [&](Bits16 bits, size_t shift) {
    blanks |= bits.blanks << shift;
    quotes |= bits.quotes << shift;
  };
  if (first + 64 <= m.size) {
    for (size_t i = 0; i < 64; i += 16) add(bits16(m.start + first + i), i);
  } else {
    const size_t have = m.size > first ? m.size - first : 0;  // bytes of the line in this word
    size_t i = 0;
    for (; i + 16 <= have; i += 16) add(bits16(m.start + first + i), i);
    if (i < have && m.size >= 16) {
      // The last sixteen bytes of the line, of which the first 16 - (have - i)
      // are done already; i is a multiple of 16, so the rest fits the word.
      Bits16 last = bits16(m.start + m.size - 16);
      last.blanks >>= 16 - (have - i);
      last.quotes >>= 16 - (have - i);
      add(last, i);
    } else {
      for (; i < have; ++i) add({uint64_t{isBlank(m.start[first + i])}, uint64_t{m.start[first + i] == '"'}}, i);
    }
    blanks |= ~uint64_t{0} << have;  // have < 64 here
  }
  uint64_t starts = ~blanks & ((blanks << 1) | m.carry);
  if (m.size >= first && m.size - first < 64) starts |= uint64_t{1} << (m.size - first);
  m.carry = blanks >> 63;
  m.blanks[w] = blanks;
  m.starts[w] = starts;
  m.quotes[w] = quotes;
}

}  // namespace tokenizer_detail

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
