// The description cut of game lines (41 bytes) and rebuild lines (56).
//
// A description no longer than the width is kept whole. Otherwise the cut
// falls before byte `width`, and only when that byte is a UTF-8
// continuation byte (80-BF) can it split a character: an ASCII byte or a
// lead byte there means the kept bytes end on a whole character in any
// text. So the common case costs one comparison, and only a description
// with a continuation byte at the cut is checked as a whole. When it is
// valid UTF-8, the cut backs off over the continuation bytes (at most
// three) to the lead byte of the split character, which is left out with
// the rest of it; nothing stands in its place. A description that is not
// valid UTF-8 (an 8-bit encoding, arbitrary bytes) has no characters to
// keep whole and is cut at the width, as is every ASCII description.
#include "report/report.h"
#include "report/utf8_sequence.h"

size_t descriptionCutLength(std::string_view description, size_t width) {
  if (description.size() <= width) return description.size();
  if (!isUtf8Continuation(static_cast<unsigned char>(description[width]))) return width;
  if (!isValidUtf8(description)) return width;
  size_t cut = width;
  while (cut > 0 && isUtf8Continuation(static_cast<unsigned char>(description[cut]))) --cut;
  return cut;
}
