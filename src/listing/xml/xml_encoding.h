// The encodings the XML reader tells apart by a document's first bytes
// (UTF-8, UTF-16 of either byte order), the start of a document in each,
// and UTF-16 turned into UTF-8 for the entity guard.
#ifndef ROMDELTA_LISTING_XML_XML_ENCODING_H_
#define ROMDELTA_LISTING_XML_XML_ENCODING_H_

#include <cstddef>
#include <string>
#include <string_view>

// The encoding of a document told by its first bytes: UTF-16 with either
// byte-order mark, or without one when the first character is "<" as a
// UTF-16 character; else UTF-8.
enum class XmlEncoding { kUtf8, kUtf16LE, kUtf16BE };

XmlEncoding encodingOf(std::string_view text);

// The offset of the first byte after the byte-order mark and the blanks,
// and the number of lines those blanks end (CR, LF and CR LF each end one,
// as for the parser).
size_t documentStart(std::string_view text, XmlEncoding encoding, long& lines);

// Appends the UTF-16 bytes in UTF-8; a unit that is half of no pair
// becomes U+FFFD. Only the ASCII of a tag matters to the entity guard.
void appendUtf8OfUtf16(std::string& out, std::string_view raw, bool bigEndian);

#endif  // ROMDELTA_LISTING_XML_XML_ENCODING_H_
