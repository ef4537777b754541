// UTF-8 sequences in a listing's bytes.
//
// A valid sequence is the shortest form of a code point up to U+10FFFF that
// is not a surrogate: a lead byte C2-DF, E0-EF or F0-F4 and one, two or
// three continuation bytes (80-BF), the second byte narrowed after E0 (A0-BF,
// no overlong form), ED (80-9F, no surrogate), F0 (90-BF, no overlong form)
// and F4 (80-8F, nothing above U+10FFFF). These are the report's shared
// rules: the update datafile's text, the JSON report's strings and the
// description cut read a value as UTF-8 by the same test.
#ifndef ROMDELTA_REPORT_UTF8_SEQUENCE_H_
#define ROMDELTA_REPORT_UTF8_SEQUENCE_H_

#include <cstddef>
#include <string>
#include <string_view>

inline bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at text[at] (a byte >= 0x80), or
// 0 when none begins there.
size_t utf8SequenceLength(std::string_view text, size_t at);

// Whether text as a whole is valid UTF-8 (ASCII included).
bool isValidUtf8(std::string_view text);

// Appends byte c (>= 0x80, one that begins no valid sequence) as the
// ISO-8859-1 character it is: U+00NN, two bytes of UTF-8.
inline void appendLatin1Character(std::string& out, unsigned char c) {
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

#endif  // ROMDELTA_REPORT_UTF8_SEQUENCE_H_
