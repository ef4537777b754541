// UTF-8 sequences in listing values, which are bytes in any encoding.
#ifndef ROMDELTA_REPORT_UTF8_TEXT_H_
#define ROMDELTA_REPORT_UTF8_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at value[at] (a byte >= 0x80):
// shortest form, no surrogate, at most U+10FFFF; 0 when none begins there.
size_t utf8SequenceLength(std::string_view value, size_t at);

// Appends byte c (>= 0x80) as the ISO-8859-1 character it is: U+00NN, two
// bytes of UTF-8.
inline void appendLatin1Character(std::string& out, unsigned char c) {
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

#endif  // ROMDELTA_REPORT_UTF8_TEXT_H_
