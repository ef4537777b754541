// See xml_encoding.h.
#include "listing/xml/xml_encoding.h"

#include <cstdint>

#include "system/utf8.h"

namespace {

// The character at text[i] in the encoding (one byte, or a UTF-16 code
// unit), or -1 past the end.
int characterAt(std::string_view text, size_t i, XmlEncoding encoding) {
  if (encoding == XmlEncoding::kUtf8)
    return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
  if (i + 1 >= text.size()) return -1;
  const bool little = encoding == XmlEncoding::kUtf16LE;
  const unsigned char lo = static_cast<unsigned char>(text[little ? i : i + 1]);
  const unsigned char hi = static_cast<unsigned char>(text[little ? i + 1 : i]);
  return hi << 8 | lo;
}

}  // namespace

XmlEncoding encodingOf(std::string_view text) {
  if (text.size() < 2) return XmlEncoding::kUtf8;
  const unsigned char a = static_cast<unsigned char>(text[0]);
  const unsigned char b = static_cast<unsigned char>(text[1]);
  if ((a == 0xFF && b == 0xFE) || (a == '<' && b == 0)) return XmlEncoding::kUtf16LE;
  if ((a == 0xFE && b == 0xFF) || (a == 0 && b == '<')) return XmlEncoding::kUtf16BE;
  return XmlEncoding::kUtf8;
}

// The offset of the first byte after the byte-order mark and the blanks,
// and the number of lines those blanks end (CR, LF and CR LF each end one,
// as for the parser).
size_t documentStart(std::string_view text, XmlEncoding encoding, long& lines) {
  const size_t width = encoding == XmlEncoding::kUtf8 ? 1 : 2;
  size_t i = 0;
  if (encoding == XmlEncoding::kUtf8 && text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  if (encoding != XmlEncoding::kUtf8 && characterAt(text, 0, encoding) == 0xFEFF) i = 2;
  lines = 0;
  for (int c; (c = characterAt(text, i, encoding)) >= 0; i += width) {
    if (c == '\n') {
      ++lines;
    } else if (c == '\r') {
      if (characterAt(text, i + width, encoding) != '\n') ++lines;
    } else if (c != ' ' && c != '\t') {
      break;
    }
  }
  return i;
}

// Appends the UTF-16 bytes in UTF-8; a unit that is half of no pair
// becomes U+FFFD. Only the ASCII of a tag matters to the entity guard.
void appendUtf8OfUtf16(std::string& out, std::string_view raw, bool bigEndian) {
  auto unitAt = [&](size_t i) -> uint32_t {
    const uint32_t a = static_cast<unsigned char>(raw[i]);
    const uint32_t b = static_cast<unsigned char>(raw[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    uint32_t c = unitAt(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size() && unitAt(i + 2) >= 0xDC00 &&
        unitAt(i + 2) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
}
