// The listing loader: reads one listinfo file into a Dat and indexes it.
//
// A run prepares each Dat with initDat (which only test-opens the file),
// fills it with loadDat and releases it with freeDat. Tests and fuzzers feed
// text straight to parseListing, which does everything loadDat does except
// the file access and the console lines.
#ifndef ROMDELTA_LISTING_LISTING_H_
#define ROMDELTA_LISTING_LISTING_H_

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "listing/dat.h"
#include "listing/rom_order.h"
#include "listing/text_order.h"

// Records the file name and test-opens the file for reading. A name that
// names no file but whose leading part is a file names a member of that
// archive (member_path.h); an archive must hold the member, or one file
// when none is named (archived_listing.h). Prints "Error opening %s\n"
// (for an archive, with the files it holds) and returns 1 when it cannot
// be opened, is a directory, or lacks the member; returns 0 otherwise.
int initDat(Dat& dat, std::string_view fileName);

// Reads the whole listing named by initDat, indexes it and prints the
// "Loading %s..." line with its counts to console. Returns 0, or 1 after
// printing one message when the file cannot be opened or read or memory
// runs out.
int loadDat(Dat& dat, FILE* console = stdout);

// Releases everything the Dat holds. Always returns 0.
int freeDat(Dat& dat);

// Builds the Dat from listing text (copied into the Dat) and indexes it.
void parseListing(Dat& dat, std::string_view text);

// Builds the Dat from the bytes already held in dat.text.
void parseListingText(Dat& dat);

// Builds the Dat from listinfo bytes that the Dat already owns (say in
// dat.unpacked), without copying them.
void parseListingBytes(Dat& dat, const char* text, size_t size);

// Puts the game's ROM run into ROM order and sets its ROM-set signature.
// The scratch buffers are reused from game to game.
void closeGame(Dat& dat, Game& game, RomSortScratch& scratch);

// Sorts the games by name, fills parent descriptions and builds the
// signature index and the ROM index.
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

inline void addRomKey(IndexKeys& keys, std::string_view crc) {
  const uint64_t prefix = leadingBytes(crc);
  keys.crcPrefixesDecide = keys.crcPrefixesDecide && (crc.empty() || (crc.size() == 8 && prefix != 0));
  keys.crcPrefixes.push_back(prefix);
}

inline void addGameKey(IndexKeys& keys, std::string_view name) {
  keys.nameBytes.push_back(leadingBytes(name));
  keys.nameBytes.push_back(name.size() > 8 ? leadingBytes(name.substr(8)) : 0);
}

// indexDat with the keys of every ROM and game of the Dat given.
void indexDatWithKeys(Dat& dat, const IndexKeys& keys);

// The first game of that name in the name-sorted table, or nullptr.
const Game* findGameByName(const Dat& dat, std::string_view name);

// The game of the first signature index entry with that signature, or
// nullptr.
Game* findGameBySignature(Dat& dat, uint32_t signature);

// Whether some ROM of the indexed listing has exactly this CRC text.
bool hasRomCrc(std::span<const RomIndexEntry> romIndex, std::string_view crc);

#endif  // ROMDELTA_LISTING_LISTING_H_
