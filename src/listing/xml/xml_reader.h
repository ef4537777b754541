// The XML listing reader: MAME's own listing (a <mame> root holding
// <machine> elements, or <game> elements in older releases), the
// datafile form of ROM managers (a <datafile> root holding <game> or
// <machine> elements after a <header>) and MAME's software lists (a
// <softwarelist> root holding <software> elements, whose merge names are
// derived by CRC, see clone_merges.h).
//
// The front door (listing/listing.h) tells an XML listing from listinfo
// text by its first bytes and hands it over with those bytes already read:
// the byte-order mark and the blanks before the "<" are not handed to the
// XML parser, so a document that starts with a blank line still may carry
// an XML declaration; error line numbers count them all the same.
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
//
// A document in UTF-16 (a byte-order mark FF FE or FE FF, or without one a
// first character "<" written as 3C 00 or 00 3C) goes to expat alone, read
// as UTF-16 of that byte order whatever its declaration says; its mark and
// the blanks before the "<" are left out as in UTF-8. Values reach the Dat
// in UTF-8, so the Dat is the one the same document in UTF-8 gives.
//
// This folder (listing/xml) turns XML bytes into Games and Roms: the expat
// reader, its fast path, the character check, the entity guard and the
// value blocks that hold decoded values. It uses the records and their
// indexing (listing/dat), the byte sources (input) and expat, nothing else: it prints nothing; the
// front door reports what XmlError says.
#ifndef ROMDELTA_LISTING_XML_XML_READER_H_
#define ROMDELTA_LISTING_XML_XML_READER_H_

#include <cstdio>
#include <string_view>

#include "listing/dat/dat.h"
#include "listing/xml/xml_fast_scan.h"
#include "input/byte_source.h"

// Why and where an XML listing could not be read.
struct XmlError {
  long line = 0;  // line of the file, counting from 1
  const char* message = "";  // static text
  bool noMemory = false;  // memory ran out; not a fault of the document
  bool readError = false;  // the file could not be read; not a fault of the document
};

// The sizes the reader reads and parses in: the fast path's buffer, and
// the chunks handed to expat, a quarter of what has been fed but at least
// expatChunk and at most expatMaxChunk bytes. The defaults are the
// program's; tests make them a few bytes, so that every construct of a
// document meets the end of a buffer somewhere.
struct XmlChunkSizes {
  size_t fastBuffer = kFastScanChunkBytes;
  size_t expatChunk = size_t{1} << 20;
  size_t expatMaxChunk = size_t{1} << 30;  // the parser takes int lengths
};

// Builds the Dat from a whole XML listing held in memory (byte-order mark
// and leading blanks allowed) and indexes it. Returns 0, or 1 with `error`
// set and the Dat released (running out of memory sets error.noMemory).
int parseXmlListing(Dat& dat, std::string_view text, XmlError& error,
                    const XmlChunkSizes& sizes = {});

// The same with expat alone, without the fast path (xml_fast_scan.h) in
// front; tests and the fuzzer hold the two against each other.
int parseXmlListingExpat(Dat& dat, std::string_view text, XmlError& error,
                         const XmlChunkSizes& sizes = {});

// Reads the rest of an XML listing from the source, streaming it in
// chunks; `start` holds the document's first bytes, already taken from it
// (an optional byte-order mark, blanks and the "<"). A source that can be
// read again (a regular file, memory, a listing decompressed from a
// regular file) goes to the fast path first and may be read again from
// its start. Indexes the Dat and returns 0; on a failure releases the
// Dat, sets `error` (readError when the source could not be read, its
// failure then in the source; noMemory when memory ran out, else the line
// and message of the malformed document) and returns 1.
int readXmlSource(Dat& dat, ByteSource& source, std::string_view start, XmlError& error,
                  const XmlChunkSizes& sizes = {});

// The same from the open file f, read on from where `start` ended; a
// regular file (`rereadable`) may be read again from its start.
int readXmlListing(Dat& dat, FILE* f, bool rereadable, std::string_view start, XmlError& error,
                   const XmlChunkSizes& sizes = {});

#endif  // ROMDELTA_LISTING_XML_XML_READER_H_
