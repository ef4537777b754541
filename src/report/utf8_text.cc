// Listing values as UTF-8 text.
//
// A listing's values are bytes: mostly ASCII, sometimes UTF-8, sometimes an
// older 8-bit encoding. Text that must be UTF-8 (the update datafile's XML,
// the JSON report) keeps every valid UTF-8 sequence and takes each byte
// that does not begin one as ISO-8859-1, the usual 8-bit encoding of older
// listings: byte 0xNN becomes U+00NN, two bytes of UTF-8, and the bytes
// after it are looked at afresh. Runs of ASCII are appended in one piece.
#include "report/utf8_text.h"

#include <string>

#include "report/report.h"

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

size_t utf8SequenceLength(std::string_view value, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(value[at + i]); };
  const size_t left = value.size() - at;
  const unsigned char lead = byte(0);
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (left < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!isContinuation(byte(i))) return 0;
  return length;
}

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
