// The RomCenter DAT reader: INI-like text whose sections [GAMES] and
// [RESOURCES] (BIOS sets) hold one line per ROM,
//
//   ¬parent name¬parent description¬game name¬game description¬rom name¬crc¬size¬romof¬merge¬
//
// and whose section [DISKS] holds one line per disk image in the same
// form, its SHA1 in the crc field (romcenter_head.h tells the file from
// its first bytes and reads its header).
//
// This folder (listing/romcenter) turns RomCenter bytes into Games, Roms
// and Disks: the reader, the header and the Windows-1252 decoding. It uses
// the records and their indexing (listing/dat) and system/ (UTF-8), nothing
// else: it opens no file and prints nothing; the front door
// (listing/listing.h) gets the bytes and reports what RomCenterError says.
#ifndef ROMDELTA_LISTING_ROMCENTER_ROMCENTER_READER_H_
#define ROMDELTA_LISTING_ROMCENTER_ROMCENTER_READER_H_

#include <cstddef>

#include "listing/dat/dat.h"

// Why and where a RomCenter DAT could not be read.
struct RomCenterError {
  long line = 0;             // line of the file, counting from 1
  const char* message = "";  // static text
};

// The messages, for the tests.
extern const char kRomCenterNoSeparator[];
extern const char kRomCenterFieldCount[];
extern const char kRomCenterNulByte[];
extern const char kRomCenterNoGames[];

// Builds the Dat from the RomCenter DAT bytes [text, text + size), which
// must stay in place while the Dat is used, and indexes it. Returns 0, or 1
// with `error` set; the Dat then holds what was read so far, for freeDat.
// Throws std::bad_alloc when memory runs out.
int readRomCenter(Dat& dat, const char* text, size_t size, RomCenterError& error);

#endif  // ROMDELTA_LISTING_ROMCENTER_ROMCENTER_READER_H_
