// See line_marks.h.
#include "listing/romcenter/line_marks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void computeMarks(MarkScanner& s, size_t block) {
  const char* p = s.text + block;
  s.block = block;
  s.breaks = 0;
  s.seps = 0;
  s.others = 0;
#if defined(__SSE2__)
  // Only a full block is loaded, so no load reads past the end of the text; a shorter last block
  // goes to the byte loop.
  if (block + 64 <= s.size) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i mark = _mm_set1_epi8(s.mark);
    uint64_t breaks = 0, seps = 0, others = 0;
    for (size_t i = 0; i < 64; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, nul));
      const uint32_t marks = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, mark)));
      breaks |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(ends))} << i;
      seps |= uint64_t{marks} << i;
      // The movemask takes the top bit of each byte, which is set exactly from 0x80 up.
      others |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & ~marks} << i;
    }
    s.breaks = breaks;
    // Until the separator is known, mark is 0 and would match NUL bytes.
    s.seps = s.markKnown ? seps : 0;
    s.others = others;
    return;
  }
#endif
  // With a size of 100, the block at 64 has 36 bytes. Bits 36 to 63 stay zero, so scanLine finds
  // no break there and ends the line at the size.
  const size_t have = s.size - block < 64 ? s.size - block : 64;
  for (size_t i = 0; i < have; ++i) {
    s.breaks |= uint64_t{p[i] == '\n' || p[i] == '\0'} << i;
    s.seps |= uint64_t{s.markKnown && p[i] == s.mark} << i;
    s.others |= uint64_t{static_cast<unsigned char>(p[i]) >= 0x80 && p[i] != s.mark} << i;
  }
}
