// References and line ends in the text and attribute values that the XML
// fast path reads: it takes only the five predefined entities (amp, lt,
// gt, quot, apos) and character references to characters XML allows
// ("&#" decimal ";" up to 7 digits, "&#x" hex ";" up to 6 digits); any
// other reference is one for expat to judge.
#ifndef ROMDELTA_LISTING_XML_XML_FAST_TEXT_H_
#define ROMDELTA_LISTING_XML_XML_FAST_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "listing/dat/value_blocks.h"

// The reference starting at p[0] == '&' inside [p, end): its length up to
// and including ";" with its code point set; 0 when the fast path does not
// take it; -1 when the end comes first.
long readReference(const char* p, const char* end, uint32_t& codePoint);

// Whether character data [p, end) (text between tags) holds only
// references readReference takes and no "]]>".
bool checkContent(const char* p, const char* end);

// Whether [p, end) holds no "&", no CR and no "]]": character data that
// passes checkContent and that appendText would copy as it stands. Most
// text of a listing (descriptions, years, publishers) is such; it is tested
// eight bytes at a time, in words seven bytes apart, so that every two
// neighbouring bytes stand in one word. Inline: the fast path asks it of
// every text.
inline bool plainText(const char* p, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;
  // The high bit of each byte of x that equals c, and no other bit.
  auto bytesOf = [](uint64_t x, unsigned char c) {
    const uint64_t y = x ^ (kOnes * c);
    return ~(((y & kLows) + kLows) | y | kLows);
  };
  auto plainWord = [&](const char* q) {
    uint64_t x;
    std::memcpy(&x, q, 8);
    const uint64_t brackets = bytesOf(x, ']');
    // Neighbouring bytes are neighbouring in the number whatever the byte
    // order, so a shift by eight finds a pair.
    return (bytesOf(x, '&') | bytesOf(x, '\r') | (brackets & (brackets >> 8))) == 0;
  };
  if (end - p < 8) {
    for (; p < end; ++p)
      if (*p == '&' || *p == '\r' || (*p == ']' && p + 1 < end && p[1] == ']')) return false;
    return true;
  }
  for (; end - p > 8; p += 7)
    if (!plainWord(p)) return false;
  return plainWord(end - 8);  // the last eight bytes, overlapping the word before
}

// Appends checked character data to the open value, references decoded
// and line ends (CR LF, lone CR) made LF; `references` false takes "&"
// literally (a CDATA section). Returns false when memory runs out.
bool appendText(ValueBlocks& values, const char* p, const char* end, bool references);

// Decodes the references of a checked attribute value into `out`.
void decodeValue(const char* p, const char* end, std::string& out);

#endif  // ROMDELTA_LISTING_XML_XML_FAST_TEXT_H_
