// The marks of a RomCenter DAT's lines: where each line ends and where its
// separators stand, found 64 bytes at a time.
//
// A MarkScanner holds two bit masks of one 64-byte block of the text: its
// line breaks (LF, and NUL, which the reader refuses) and the bytes equal
// to the separator's last byte (AC for 0xAC and C2 AC, BD for U+FFFD), made
// with SSE2 where the processor has it, byte by byte elsewhere. scanLine
// walks the blocks of one line forward, each block once: the block where a
// line ends is where the next begins and stays at hand. A separator of two
// or three bytes counts only where the bytes before its last are its own
// and lie within the line, so that a character ending in AC or BD (C3 AC is
// "ì") is no separator. Only the first kRomCenterFields + 2 separators of a
// line are kept; the count goes on, so that a line of too many fields is
// told. A third mask, of the bytes from 0x80 up that are not the
// separator's last, tells whether a Windows-1252 line holds other high
// bytes than its separators.
#ifndef ROMDELTA_LISTING_ROMCENTER_LINE_MARKS_H_
#define ROMDELTA_LISTING_ROMCENTER_LINE_MARKS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The fields of a game line.
constexpr size_t kRomCenterFields = 9;

// The marks of the 64-byte block at `block`: bit i of `breaks` says that
// byte block + i is an LF or a NUL, of `seps` that it is the separator's
// last byte (none before the separator is known).
struct MarkScanner {
  const char* text;
  size_t size;
  char mark = 0;
  bool markKnown = false;
  size_t block = ~size_t{0};
  uint64_t breaks = 0;
  uint64_t seps = 0;
  uint64_t others = 0;  // bytes from 0x80 up that are not `mark`
};

// Fills the marks of the block at `block` (line_marks.cc).
void computeMarks(MarkScanner& s, size_t block);

// The separators of one line, where each begins, and where the line ends.
struct LineMarks {
  size_t seps[kRomCenterFields + 3];  // the first kRomCenterFields + 2; the last slot takes the rest
  size_t count = 0;
  size_t lf = 0;  // the LF or NUL that ends the line, or the size
  bool others = false;  // whether a byte of the line from 0x80 up is not the separator's last
};

// Finds the marks of the line that begins at `at`, each block once (the
// block where a line ends is where the next begins, and is kept).
inline void scanLine(MarkScanner& s, std::string_view separator, size_t at, LineMarks& line) {
  const size_t sepSize = separator.size();
  line.count = 0;
  line.others = false;
  size_t block = at & ~size_t{63};
  uint64_t from = ~uint64_t{0} << (at - block);
  for (;;) {
    if (block != s.block) computeMarks(s, block);
    const uint64_t breaks = s.breaks & from;
    uint64_t seps = s.seps & from;
    uint64_t others = s.others & from;
    if (breaks) {
      const uint64_t before = (uint64_t{1} << std::countr_zero(breaks)) - 1;
      seps &= before;
      others &= before;
    }
    line.others = line.others || others != 0;
    while (seps) {
      const size_t m = block + static_cast<size_t>(std::countr_zero(seps));
      seps &= seps - 1;
      // The bytes before the last: C2, or EF BF.
      if (sepSize > 1 && (m - at < sepSize - 1 || s.text[m - 1] != separator[sepSize - 2] ||
                          (sepSize == 3 && s.text[m - 2] != separator[0])))
        continue;
      line.seps[line.count < kRomCenterFields + 2 ? line.count : kRomCenterFields + 2] = m + 1 - sepSize;
      ++line.count;
    }
    if (breaks) {
      line.lf = block + static_cast<size_t>(std::countr_zero(breaks));
      return;
    }
    block += 64;
    from = ~uint64_t{0};
    if (block >= s.size) {
      line.lf = s.size;
      return;
    }
  }
}

#endif  // ROMDELTA_LISTING_ROMCENTER_LINE_MARKS_H_
