// A document that the XML fast path reads and may read again: a byte
// source (input/byte_source.h) that can be positioned anew, a regular
// file, bytes in memory or a listing decompressed from a regular file.
// A pipe cannot be read twice, so it never goes to the fast path.
#ifndef ROMDELTA_LISTING_XML_XML_SOURCE_H_
#define ROMDELTA_LISTING_XML_XML_SOURCE_H_

#include "input/byte_source.h"

using XmlSource = ByteSource;

#endif  // ROMDELTA_LISTING_XML_XML_SOURCE_H_
