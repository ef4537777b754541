// What the first bytes of a file tell about it as a listing of a pack:
// whether it is a listing at all, a software list's name, and the name in
// its header.
//
// A file is a listing when it is XML whose root element is one the XML
// reader reads (<mame>, <datafile>, <softwarelist>), or listinfo text whose
// first statement opens a game, machine, resource or "clrmamepro" header
// block ("game (" and so on, the parenthesis on the same line), or a
// RomCenter DAT (romcenter/romcenter_head.h). The root
// is found past a UTF-8 byte-order mark, the XML declaration, processing
// instructions, comments and a document type declaration with an internal
// subset (quoted strings and comments in it skipped); UTF-16 bytes (with a
// mark, or "<" as the first character) are first turned into UTF-8. The
// header name is a datafile's <header><name> text, a clrmamepro block's
// "name" value, or a RomCenter DAT's [DAT] or [CREDITS] name or
// description (romCenterHeaderName); a software list's name is its root's name attribute. The
// five predefined entities and character references are decoded in both;
// anything else is taken as written. Only the bytes given are looked at
// (kListingHeadBytes of a file): a root or header that lies beyond them is
// not found, and the file counts as no listing, or has no header name.
#ifndef ROMDELTA_LISTING_LISTING_HEAD_H_
#define ROMDELTA_LISTING_LISTING_HEAD_H_

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t kListingHeadBytes = size_t{1} << 20;
// What readListingHead reads first: the root and header of nearly every
// listing lie within it.
constexpr size_t kListingHeadFirstBytes = size_t{16} << 10;

struct ListingHead {
  bool listing = false;
  bool softwareList = false;
  bool softwareLists = false;  // a <softwarelists> document: several lists (no listing itself)
  std::string listName;        // a software list's name attribute
  std::string headerName;
  bool datafile = false;       // a <datafile> root
};

ListingHead listingHeadOf(std::string_view firstBytes);

// What the first bytes of the listing in the file at path tell, as
// loading it would read them: decompressed when the file is compressed or
// an archive of one file. kListingHeadFirstBytes are looked at, and up to
// kListingHeadBytes when they show no listing or a datafile without its
// header name. Returns false when the file cannot be opened or read or
// decompressed; `head` is then left as it was. `bytes` is a buffer the
// caller keeps between calls.
bool readListingHead(const std::string& path, std::string& bytes, ListingHead& head);

#endif  // ROMDELTA_LISTING_LISTING_HEAD_H_
