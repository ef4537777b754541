// The listing loader: reads one listinfo file into a Dat and indexes it.
//
// A run prepares each Dat with initDat (which only test-opens the file),
// fills it with loadDat and releases it with freeDat. Tests and fuzzers feed
// text straight to parseListing, which does everything loadDat does except
// the file access and the console lines.
#ifndef ROMDELTA_LISTING_LISTING_H_
#define ROMDELTA_LISTING_LISTING_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "listing/dat.h"
#include "listing/rom_order.h"

// Records the file name and test-opens the file for reading. Prints
// "Error opening %s\n" and returns 1 when it cannot be opened or is a
// directory; returns 0 otherwise.
int initDat(Dat& dat, std::string_view fileName);

// Reads the whole listing named by initDat, indexes it and prints the
// "Loading %s..." line with its counts. Returns 0, or 1 after printing one
// message when the file cannot be opened or read or memory runs out.
int loadDat(Dat& dat);

// Releases everything the Dat holds. Always returns 0.
int freeDat(Dat& dat);

// Builds the Dat from listing text (copied into the Dat) and indexes it.
void parseListing(Dat& dat, std::string_view text);

// Builds the Dat from the bytes already held in dat.text.
void parseListingText(Dat& dat);

// Puts the game's ROM run into ROM order and sets its ROM-set signature.
// The scratch buffers are reused from game to game.
void closeGame(Dat& dat, Game& game, RomSortScratch& scratch);

// Sorts the games by name, fills parent descriptions and builds the
// signature index and the ROM index.
void indexDat(Dat& dat);

// The first eight bytes of every ROM's CRC text (leadingBytes in
// text_order.h), in ROM table order, as the reader takes them while the
// text is at hand. Decisive while every CRC text is empty or eight bytes
// other than eight NULs: equal prefixes then mean equal texts.
struct CrcPrefixes {
  std::vector<uint64_t> prefixes;
  bool decisive = true;
};

// Adds the prefix of one CRC text.
void addCrcPrefix(CrcPrefixes& crc, std::string_view text);

// indexDat with the CRC prefixes of the Dat's ROMs given.
void indexDatWithCrcPrefixes(Dat& dat, const CrcPrefixes& crc);

// The first game of that name in the name-sorted table, or nullptr.
const Game* findGameByName(const Dat& dat, std::string_view name);

// The game of the first signature index entry with that signature, or
// nullptr.
Game* findGameBySignature(Dat& dat, uint32_t signature);

// Whether some ROM of the indexed listing has exactly this CRC text.
bool hasRomCrc(std::span<const RomIndexEntry> romIndex, std::string_view crc);

#endif  // ROMDELTA_LISTING_LISTING_H_
