// The ROM values of a software list as the records hold them, so that a
// ROM that only changes its notation between two releases does not show
// as changed:
//  - a CRC text in lower case (ASCII letters only; a few lists write
//    upper-case CRCs);
//  - a size written in hexadecimal ("0x" or "0X" and one or more hex
//    digits, whose value fits 64 bits) as its decimal digits, without
//    leading zeros; any other size text as given.
// Both readers (expat and the fast path) store through these, into the
// value blocks, so both build the same Dat.
#ifndef ROMDELTA_LISTING_XML_SOFTWARE_VALUES_H_
#define ROMDELTA_LISTING_XML_SOFTWARE_VALUES_H_

#include <string_view>

#include "listing/dat/value_blocks.h"

// Stores the CRC text lower-cased. False when memory runs out.
bool storeSoftwareCrc(ValueBlocks& store, std::string_view text, std::string_view& field);

// Stores the size text, a hexadecimal one as decimal. False when memory
// runs out.
bool storeSoftwareSize(ValueBlocks& store, std::string_view text, std::string_view& field);

// The decimal digits of a hexadecimal size into `digits` (room for 20),
// returning their count, or 0 when the text is no hexadecimal size.
size_t hexSizeAsDecimal(std::string_view text, char* digits);

#endif  // ROMDELTA_LISTING_XML_SOFTWARE_VALUES_H_
