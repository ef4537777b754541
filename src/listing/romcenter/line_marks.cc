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
#if defined(__SSE2__)
  if (block + 64 <= s.size) {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i mark = _mm_set1_epi8(s.mark);
    for (size_t i = 0; i < 64; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, nul));
      s.breaks |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(breaks))} << i;
      s.seps |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, mark)))} << i;
    }
    if (!s.markKnown) s.seps = 0;
    return;
  }
#endif
  const size_t have = s.size - block < 64 ? s.size - block : 64;
  for (size_t i = 0; i < have; ++i) {
    s.breaks |= uint64_t{p[i] == '\n' || p[i] == '\0'} << i;
    s.seps |= uint64_t{s.markKnown && p[i] == s.mark} << i;
  }
}

// Whether a byte of the text from 0x80 up is not `sep` (sixteen bytes at a
// time where the processor has SSE2).
bool hasHighByteBesides(std::string_view text, char sep) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i seps = _mm_set1_epi8(sep);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    if (_mm_movemask_epi8(bytes) & ~_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, seps))) return true;
  }
#endif
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80 && text[i] != sep) return true;
  return false;
}

