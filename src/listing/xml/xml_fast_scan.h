// The fast path of the XML reader: a hand-written one-pass scanner for the
// common subset of XML listings, which builds exactly the Dat that the
// expat reader builds, or gives up and leaves the document to expat.
//
// The source is read in chunks into one buffer: the scanner handles each
// complete construct (tag, text run, comment, CDATA section, PI); at the
// start of one the buffer does not finish it keeps that tail, moves it to
// the front and reads more, doubling the buffer for a construct larger
// than it. Every byte is first checked to be UTF-8 of allowed characters
// (xml_char_check.h); the scanner sees only checked bytes.
//
// The prolog goes to expat (xml_fast_prolog.h), which finds the root. The
// body is held to what expat demands of it: ASCII names (a non-ASCII byte
// in a name gives up), start and end tags matched by a stack of names (at
// most kFastScanMaxDepth deep), attributes separated by blanks, quoted,
// without "<" and unique in their tag, references as in xml_fast_text.h,
// no "]]>" in text, comments without "--", PIs not named xml..., and only
// blanks, comments and PIs after the root. The fast path gives up on
// anything else, on a raw tab, CR or LF in a kept attribute value (which
// XML would turn into a space), and on a root other than <mame>,
// <datafile> or <softwarelist>. What it keeps, and at which depth, is
// what the expat reader keeps (xml_reader.cc); the values go to the same
// value blocks, and closeGame and indexDat (for a software list,
// indexDatDerivingMerges) finish the Dat in the same way.
#ifndef ROMDELTA_LISTING_XML_XML_FAST_SCAN_H_
#define ROMDELTA_LISTING_XML_XML_FAST_SCAN_H_

#include <cstddef>

#include "listing/dat/dat.h"
#include "listing/xml/xml_source.h"

constexpr size_t kFastScanChunkBytes = size_t{1} << 18;
constexpr size_t kFastScanMaxDepth = 256;

enum class FastScanResult { kDone, kGiveUp, kNoMemory, kReadError };

// Reads the whole document from the start of the source (byte-order mark
// and blanks allowed) and, on kDone, leaves the Dat counted and indexed.
// On any other result the Dat's games, ROMs and values are released.
FastScanResult scanXmlFast(Dat& dat, XmlSource& source, size_t chunkBytes);

#endif  // ROMDELTA_LISTING_XML_XML_FAST_SCAN_H_
