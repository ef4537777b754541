// Telling an XML listing, a RomCenter DAT and listinfo text apart by their
// first bytes.
//
// A listing is XML when its first byte that is not a blank (space, tab,
// CR, LF), after an optional UTF-8 byte-order mark, is "<". A listing in
// UTF-16 is told the same way by its characters: after a UTF-16 byte-order
// mark (FF FE little-endian, FE FF big-endian) the first character that is
// not a blank decides; without a mark, a first character "<" written in
// UTF-16 (3C 00 or 00 3C) makes it XML. A first character "[" that opens
// a section of a RomCenter DAT (romcenter/romcenter_head.h: the name up to
// "]" is one of its sections) makes it a RomCenter DAT. Every other listing is read as
// listinfo text, a UTF-16 one (with its mark) as the same text in UTF-8
// (which the loader reads as a RomCenter DAT when it opens a section). A
// broken UTF-8 byte-order mark is no blank.
#ifndef ROMDELTA_LISTING_LISTING_FORMAT_H_
#define ROMDELTA_LISTING_LISTING_FORMAT_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "input/byte_source.h"

enum class ListingFormat {
  kListinfo,
  kListinfoUtf16LE,  // after the mark FF FE
  kListinfoUtf16BE,  // after the mark FE FF
  kXml,              // in UTF-8 or UTF-16 (the XML reader tells which)
  kRomCenter,
};

// Reads the start of a listing: a byte-order mark, then blanks, up to and
// including the first other character (or to the end of the file), and a
// byte more after a "<" that stands first; after a "[", the bytes up to its
// "]" (at most the longest section name and the "]"). Every byte read is appended to
// `start`, so that the reader of either format can begin with them.
// Throws std::bad_alloc when `start` cannot grow.
ListingFormat readListingStart(ByteSource& source, std::string& start);
// The same from an open file, read from where it stands.
ListingFormat readListingStart(FILE* f, std::string& start);

// The same test on a listing held in memory: whether its first byte after
// an optional UTF-8 byte-order mark and blanks is "<".
bool isXmlListingStart(std::string_view text);

// The format of a listing held in memory (or of its first bytes), told as
// readListingStart tells it, UTF-16 included.
ListingFormat listingFormatOf(std::string_view text);

#endif  // ROMDELTA_LISTING_LISTING_FORMAT_H_
