// Checks that bytes are UTF-8 text made only of characters XML allows:
// no byte below 0x20 but tab, LF and CR; no malformed or overlong
// sequence, no surrogate, nothing above U+10FFFF, no U+FFFE or U+FFFF.
// Eight bytes are tested at once while they are plain ASCII at or above
// 0x20; any other word is walked byte by byte.
#ifndef ROMDELTA_LISTING_XML_XML_CHAR_CHECK_H_
#define ROMDELTA_LISTING_XML_XML_CHAR_CHECK_H_

#include <cstddef>

// The length of the longest prefix of [p, p + n) made of whole allowed
// characters. Sets `invalid` when the byte after that prefix starts no
// allowed character (rather than one cut off by the end).
size_t checkXmlChars(const unsigned char* p, size_t n, bool& invalid);

#endif  // ROMDELTA_LISTING_XML_XML_CHAR_CHECK_H_
