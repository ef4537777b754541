// Listing values as XML text, so that any bytes make a well-formed document.
//
// A listing's values are bytes: mostly ASCII, sometimes UTF-8, sometimes an
// older 8-bit encoding, and in a hostile listing anything at all. The text
// written is XML 1.0 in UTF-8:
//  - & < > " become &amp; &lt; &gt; &quot;, so a value fits both element
//    content and a double-quoted attribute;
//  - tab, line feed and carriage return become &#9; &#10; &#13;: a parser
//    turns them into blanks (attributes) or line feeds (content) when they
//    stand as they are, and the references keep them as they were;
//  - a valid UTF-8 sequence (shortest form, no surrogate, at most U+10FFFF)
//    is copied;
//  - a byte that does not begin one is taken as ISO-8859-1, the usual
//    8-bit encoding of older listings: byte 0xNN becomes U+00NN, two bytes
//    of UTF-8; the bytes after it are looked at afresh;
//  - a character that XML 1.0 allows in no form, even as a reference (the
//    control characters U+0000 to U+001F other than the three above, and
//    U+FFFE, U+FFFF), becomes U+FFFD, the replacement character, so the
//    value keeps its length in characters and stays visibly damaged
//    rather than silently changed into another valid name.
// Runs of bytes that need none of this are appended in one piece.
#include <string>

#include "report/report.h"
#include "report/utf8_sequence.h"

namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool needsWork(unsigned char c) {
  return c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"';
}

}  // namespace

void appendXmlText(std::string& out, std::string_view value) {
  size_t i = 0;
  while (i < value.size()) {
    size_t clean = i;
    while (clean < value.size() && !needsWork(static_cast<unsigned char>(value[clean]))) ++clean;
    out.append(value.data() + i, clean - i);
    i = clean;
    if (i == value.size()) break;
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c >= 0x80) {
      const size_t length = utf8SequenceLength(value, i);
      if (length == 0) {
        appendLatin1Character(out, c);
        i += 1;
      } else {
        const std::string_view sequence = value.substr(i, length);
        if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF")
          out += kReplacement;
        else
          out.append(sequence);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += kReplacement; break;
    }
    ++i;
  }
}
