// Settling and indexing the records of a listing, and the lookups.
//
// A reader calls closeGame as each game closes and indexDat (or
// indexDatWithKeys) once after the last one, or, for a software list,
// indexDatDerivingMerges alone; the comparison then looks games and ROMs
// up with the three lookups (hasRomCrc in rom_index.h). See dat_index.cc.
#ifndef ROMDELTA_LISTING_DAT_DAT_INDEX_H_
#define ROMDELTA_LISTING_DAT_DAT_INDEX_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "listing/dat/dat.h"
#include "listing/dat/rom_index.h"
#include "listing/dat/rom_order.h"
#include "listing/dat/text_order.h"

// Puts the game's ROM run into ROM order, sets its ROM-set signature and
// puts its disk run into disk order.
// The scratch buffers are reused from game to game.
void closeGame(Dat& dat, Game& game, RomSortScratch& scratch);

// Sorts the games by name, fills parent descriptions and builds the
// signature index, the ROM index and the disk index.
void indexDat(Dat& dat);

// What the reader takes for the indices while the listing's bytes are at
// hand, so that indexing need not read them again: the first eight bytes
// of every ROM's CRC text (leadingBytes in text_order.h), in ROM table
// order, and the first sixteen bytes of every game's name, as two such
// numbers, in game table order. The CRC prefixes decide while every CRC
// text is empty or eight bytes other than eight NULs: equal prefixes then
// mean equal texts.
struct IndexKeys {
  std::vector<uint64_t> crcPrefixes;
  bool crcPrefixesDecide = true;
  std::vector<uint64_t> nameBytes;
};

// The CRC key of a ROM, noting whether the keys still decide.
inline uint64_t romKey(IndexKeys& keys, std::string_view crc) {
  const uint64_t prefix = leadingBytes(crc);
  keys.crcPrefixesDecide = keys.crcPrefixesDecide && (crc.empty() || (crc.size() == 8 && prefix != 0));
  return prefix;
}

inline void addRomKey(IndexKeys& keys, std::string_view crc) { keys.crcPrefixes.push_back(romKey(keys, crc)); }

inline void addGameKey(IndexKeys& keys, std::string_view name) {
  keys.nameBytes.push_back(leadingBytes(name));
  keys.nameBytes.push_back(name.size() > 8 ? leadingBytes(name.substr(8)) : 0);
}

// indexDat with the keys of every ROM and game of the Dat given.
void indexDatWithKeys(Dat& dat, const IndexKeys& keys);

// closeGame for every game and indexDat, for a listing whose merge names
// are derived (a software list, see clone_merges.h): the reader has closed
// no game, so every ROM run is still in document order. Sorts the games by
// name, finds each clone's parent once, for its parent description and its
// merge names, then closes every game and builds the two indices. Throws
// std::bad_alloc when memory runs out.
void indexDatDerivingMerges(Dat& dat, RomSortScratch& scratch);

// The first game of that name in the name-sorted table, or nullptr.
const Game* findGameByName(const Dat& dat, std::string_view name);

// The game of the first signature index entry with that signature, or
// nullptr.
Game* findGameBySignature(Dat& dat, uint32_t signature);

#endif  // ROMDELTA_LISTING_DAT_DAT_INDEX_H_
