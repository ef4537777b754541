// The prolog of an XML listing for the fast path, read by expat.
//
// The document (from `docStart`, after the byte-order mark and blanks) is
// handed to expat in chunks until it reports the first start tag, the
// root; its byte offset is where the fast scanner begins. Expat thus
// checks the XML declaration, comments, PIs and the DOCTYPE with its
// internal subset, and its declaration callbacks tell what the fast path
// cannot mirror, which makes it give up: a declaration other than version
// 1.0 with the encoding absent or UTF-8 and no standalone; any ENTITY
// declaration; any skipped (parameter) entity; an ATTLIST that gives a
// kept attribute (name, cloneof, id, cloneofid of machine or game; name, merge, size,
// crc of rom) a default or a type other than CDATA; a prolog beyond 4 MiB.
#ifndef ROMDELTA_LISTING_XML_XML_FAST_PROLOG_H_
#define ROMDELTA_LISTING_XML_XML_FAST_PROLOG_H_

#include <cstdint>

#include "listing/xml/xml_source.h"

enum class PrologResult { kRoot, kGiveUp, kNoMemory, kReadError };

// Finds the absolute offset of the root start tag's "<".
PrologResult findXmlRoot(XmlSource& source, uint64_t docStart, size_t chunkBytes,
                         uint64_t& rootOffset);

#endif  // ROMDELTA_LISTING_XML_XML_FAST_PROLOG_H_
