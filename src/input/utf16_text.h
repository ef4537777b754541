// Listinfo text written in UTF-16, read as the same text in UTF-8 would be.
//
// Every code unit pair that forms a surrogate pair becomes its character's
// four UTF-8 bytes; every other unit its one to three bytes. A surrogate
// that has no partner, and an odd last byte, become U+FFFD (the
// replacement character, EF BF BD), as a decoder that meets a broken
// sequence writes it: a listing's keys and CRCs are ASCII, and a name with
// a broken character still reads as a name. A NUL unit becomes a NUL byte,
// which ends the text of its line as in any listinfo file.
#ifndef ROMDELTA_INPUT_UTF16_TEXT_H_
#define ROMDELTA_INPUT_UTF16_TEXT_H_

#include <cstddef>
#include <memory>
#include <string_view>

// Converts the UTF-16 bytes (byte-order mark already left out) to UTF-8
// into `text` and `size`. Returns false, converting nothing, when memory for
// the text cannot be had.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::unique_ptr<char[]>& text,
                 size_t& size);

#endif  // ROMDELTA_INPUT_UTF16_TEXT_H_
