// Listing values as UTF-8 text.
//
// A listing's values are bytes: mostly ASCII, sometimes UTF-8, sometimes an
// older 8-bit encoding. Text that must be UTF-8 (the update datafile's XML,
// the JSON report) keeps every valid UTF-8 sequence and takes each byte
// that does not begin one as ISO-8859-1, the usual 8-bit encoding of older
// listings: byte 0xNN becomes U+00NN, two bytes of UTF-8, and the bytes
// after it are looked at afresh. Runs of ASCII are appended in one piece.
#include <string>

#include "report/report.h"
#include "report/utf8_sequence.h"

void appendUtf8Text(std::string& out, std::string_view value) {
  size_t i = 0;
  while (i < value.size()) {
    size_t ascii = i;
    while (ascii < value.size() && static_cast<unsigned char>(value[ascii]) < 0x80) ++ascii;
    out.append(value.data() + i, ascii - i);
    i = ascii;
    if (i == value.size()) break;
    const size_t length = utf8SequenceLength(value, i);
    if (length == 0) {
      appendLatin1Character(out, static_cast<unsigned char>(value[i]));
      i += 1;
    } else {
      out.append(value.data() + i, length);
      i += length;
    }
  }
}
