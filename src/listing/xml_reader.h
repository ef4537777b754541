// The XML listing reader: MAME's own listing (a <mame> root holding
// <machine> elements, or <game> elements in older releases) and the
// datafile form of ROM managers (a <datafile> root holding <game> or
// <machine> elements after a <header>).
//
// A listing is XML when its first byte that is not a blank (space, tab,
// CR, LF), after an optional UTF-8 byte-order mark, is "<"; loadDat reads
// every other listing as listinfo text. The byte-order mark and the blanks
// before the "<" are not handed to the XML parser, so a document that
// starts with a blank line still may carry an XML declaration; error line
// numbers count them all the same.
//
// The Dat built is the one the listinfo reader would build for the same
// content: one Game per machine or game element, in document order, and
// one Rom per rom element inside it (see xml_reader.cc).
//
// A listing in a regular file or in memory goes first to the fast path
// (xml_fast_scan.h), which builds the same Dat for common documents; when
// it gives up, expat reads the document again from the start and decides,
// so every error message and line and every unusual document are expat's.
// A pipe cannot be read twice and goes to expat directly.
#ifndef ROMDELTA_LISTING_XML_READER_H_
#define ROMDELTA_LISTING_XML_READER_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "listing/dat.h"

// Why and where an XML listing could not be read.
struct XmlError {
  long line = 0;  // line of the file, counting from 1
  const char* message = "";  // static text
  bool noMemory = false;  // memory ran out; not a fault of the document
};

// Reads the start of a listing: an optional UTF-8 byte-order mark, then
// blanks, up to and including the first other byte (or to the end of the
// file). Every byte read is appended to `start`, so that a reader of the
// other format can begin with them. Returns true when that first other
// byte is "<".
bool readListingStart(FILE* f, std::string& start);

// The same test on a listing held in memory: whether its first byte
// after an optional UTF-8 byte-order mark and blanks is "<".
bool isXmlListingStart(std::string_view text);

// Builds the Dat from a whole XML listing held in memory (byte-order mark
// and leading blanks allowed) and indexes it. Returns 0, or 1 with `error`
// set and the Dat released (running out of memory sets error.noMemory).
int parseXmlListing(Dat& dat, std::string_view text, XmlError& error);

// The same with expat alone, without the fast path (xml_fast_scan.h) in
// front; tests and the fuzzer hold the two against each other.
int parseXmlListingExpat(Dat& dat, std::string_view text, XmlError& error);

// Reads the rest of an XML listing from f, streaming it in chunks;
// `start` holds the bytes that readListingStart took. Indexes the Dat and
// returns 0; on a failure releases the Dat, ends the pending "Loading"
// line on console and prints there "Error reading %s: line %d: %s\n"
// (malformed document), "Error reading %s\n" (read error) or "Failed to
// allocate memory for dat\n", and returns 1.
int loadXmlListing(Dat& dat, FILE* f, std::string_view start, FILE* console);

#endif  // ROMDELTA_LISTING_XML_READER_H_
