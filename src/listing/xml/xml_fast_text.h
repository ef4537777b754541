// References and line ends in the text and attribute values that the XML
// fast path reads: it takes only the five predefined entities (amp, lt,
// gt, quot, apos) and character references to characters XML allows
// ("&#" decimal ";" up to 7 digits, "&#x" hex ";" up to 6 digits); any
// other reference is one for expat to judge.
#ifndef ROMDELTA_LISTING_XML_XML_FAST_TEXT_H_
#define ROMDELTA_LISTING_XML_XML_FAST_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "listing/dat/value_blocks.h"

// The reference starting at p[0] == '&' inside [p, end): its length up to
// and including ";" with its code point set; 0 when the fast path does not
// take it; -1 when the end comes first.
long readReference(const char* p, const char* end, uint32_t& codePoint);

// Whether character data [p, end) (text between tags) holds only
// references readReference takes and no "]]>".
bool checkContent(const char* p, const char* end);

// Appends checked character data to the open value, references decoded
// and line ends (CR LF, lone CR) made LF; `references` false takes "&"
// literally (a CDATA section). Returns false when memory runs out.
bool appendText(ValueBlocks& values, const char* p, const char* end, bool references);

// Decodes the references of a checked attribute value into `out`.
void decodeValue(const char* p, const char* end, std::string& out);

#endif  // ROMDELTA_LISTING_XML_XML_FAST_TEXT_H_
