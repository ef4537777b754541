// The ROM index of a listing: every ROM, sorted by CRC text, for the one
// question the report asks of it (hasRomCrc: does some ROM of the old
// listing have this CRC text). Entries of equal CRC texts may stand in any
// order among themselves; no answer depends on it.
//
// Speed: the entries carry the first eight bytes of the CRC text (see
// RomIndexEntry), which decide every comparison where every CRC text is
// empty or eight bytes other than eight NULs (IndexKeys::crcPrefixesDecide),
// as in every real listing. The index is then sorted in counting passes
// (see rom_index.cc) rather than by comparisons.
#ifndef ROMDELTA_LISTING_DAT_ROM_INDEX_H_
#define ROMDELTA_LISTING_DAT_ROM_INDEX_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "listing/dat/dat.h"

// Fills dat.romIndex from the ROM table and the first eight bytes of each
// ROM's CRC text (leadingBytes), in table order; `prefixesDecide` as in
// IndexKeys.
void buildRomIndex(Dat& dat, const std::vector<uint64_t>& prefixes, bool prefixesDecide);

// Whether some ROM of the indexed listing has exactly this CRC text.
bool hasRomCrc(std::span<const RomIndexEntry> romIndex, std::string_view crc);

#endif  // ROMDELTA_LISTING_DAT_ROM_INDEX_H_
