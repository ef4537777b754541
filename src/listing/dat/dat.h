// The records of one loaded listing.
//
// This folder (listing/dat) holds the records every part of the program
// reads (Dat, Game, Rom and the index entries) and what the readers call to
// settle them: closeGame, indexDat, the ROM and text orders, CRC-32, the
// lookups (dat_index.h) and large reservations. It uses nothing of the
// program but itself and system/ (the CRC-32): no reader, no file access,
// no console.
//
// A Dat owns the listing's bytes (a read-only mapping of the file, or a
// buffer holding the bytes as read or as decompressed, or, for a listing
// that needs decoding, the decoded values) and six tables: games, signature index, ROMs and ROM
// index, disks and disk index. Every text field of a Game, Rom or Disk is a
// std::string_view into that buffer, so loading copies no value and takes
// storage only in a few large blocks. Games refer to their ROMs by position
// (first ROM and count) in the ROM table and to their disks (CHDs) in the
// same way in the disk table; index entries refer to games, ROMs and disks
// by position or pointer. A game's relations (the set it takes ROMs from,
// the devices it uses) are positions in the game table, its devices a run
// of one Dat-level table. Nothing is allocated per game, ROM, disk or line.
//
// Invariants once loadDat has returned 0:
//  - roms holds every ROM statement read, each game's run consecutive and in
//    ROM order (CRC text, name, merge name, size text, position in file);
//  - games is sorted by name, equal names keeping file order;
//  - signatureIndex is sorted by (signature, game position);
//  - romIndex is sorted by CRC text;
//  - disks holds every disk statement read, each game's run consecutive and
//    in disk order (disk_order.h);
//  - diskIndex is sorted by SHA1 text in lower case.
#ifndef ROMDELTA_LISTING_DAT_DAT_H_
#define ROMDELTA_LISTING_DAT_DAT_H_

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Set on a new game by every pairing it takes part in.
constexpr uint32_t GAME_MATCHED = 0x1;
// Set by the readers: a BIOS set (XML isbios="yes", a listinfo resource
// block, a RomCenter [RESOURCES] set) and a device (XML isdevice="yes").
constexpr uint32_t GAME_BIOS = 0x2;
constexpr uint32_t GAME_DEVICE = 0x4;

// The position of no game, for Game::romof.
constexpr uint32_t kNoGame = 0xFFFFFFFFu;

struct Rom {
  std::string_view crc;
  std::string_view name;
  std::string_view merge;
  std::string_view size;  // as the listing gives it, however long
};

// A disk image (CHD) a game needs: identified by its SHA1 alone; an
// undumped disk has an empty SHA1 text. The SHA1 text stands as the listing
// gives it; it is compared in lower case (disk_order.h).
struct Disk {
  std::string_view name;
  std::string_view sha1;
  std::string_view merge;
};

struct Game {
  std::string_view name;
  std::string_view description;
  std::string_view parentName;  // the game's own name unless it is a clone
  std::string_view parentDescription;
  uint32_t firstRom = 0;  // position in Dat::roms
  uint32_t romCount = 0;
  uint32_t flags = 0;
  uint32_t signature = 0;  // CRC-32 over the CRC texts in ROM order
  uint32_t firstDisk = 0;  // position in Dat::disks
  uint32_t diskCount = 0;
  // The set the game takes ROMs from (romof) as the listing names it, and,
  // once indexed, its position in the name-sorted game table: kNoGame when
  // the name is empty, the game's own or names no game.
  std::string_view romofName = {};
  uint32_t romof = kNoGame;
  // Once indexed, the position of the game's parent (the first game of its
  // parent name), or kNoGame when it is no clone or its parent is missing.
  uint32_t parent = kNoGame;
  // The devices the game uses (device_ref), in listing order: while it is
  // read a run of Dat::deviceRefNames, once indexed a run of Dat::deviceRefs
  // (references naming no game of the listing passed over).
  uint32_t firstDeviceRef = 0;
  uint32_t deviceRefCount = 0;
};

struct SignatureEntry {
  uint32_t signature;
  uint32_t game;  // position in Dat::games
};

// A ROM index entry carries the first eight bytes of the ROM's CRC text,
// big-endian, so that most comparisons never touch the ROM itself.
struct RomIndexEntry {
  uint64_t crcPrefix;
  const Rom* rom;
};

// Releases a listing file mapped into memory: the procedure that mapped it
// (input/file_bytes.h) sets `unmap`, so that these records need
// not know how the platform maps files.
struct FileMappingRelease {
  size_t size = 0;
  void (*unmap)(const char* bytes, size_t size) = nullptr;
  void operator()(const char* bytes) const {
    if (unmap) unmap(bytes, size);
  }
};

// Frees bytes obtained with malloc (a listing decompressed from an
// archive or a compressed file, or read whole from a pipe).
struct MallocRelease {
  void operator()(char* bytes) const { std::free(bytes); }
};

// Releases the listing source that initDat began (listing.h), through the
// function the front door sets: this folder knows nothing of sources.
struct BegunSourceRelease {
  void (*release)(void* source) = nullptr;
  void operator()(void* source) const {
    if (release) release(source);
  }
};

struct Dat {
  std::string fileName;  // as the user gave it
  // When fileName names a member of an archive (see member_path.h), initDat
  // sets the archive file's path (fileName's leading part) and the member;
  // both stay empty otherwise.
  std::string openPath;
  std::string member;
  // The listing's source, when initDat has begun reading it (a compressed
  // file, whose test open is the load's own read, or the bytes of an
  // archive's only file, kept when the archive was looked at); loadDat
  // takes it over.
  std::unique_ptr<void, BegunSourceRelease> begun;
  std::unique_ptr<char[]> text;  // the listing's bytes, read in one go
  size_t textSize = 0;
  // The listing file mapped for reading, when loadDat could map it; the
  // records then refer into the mapping and text stays empty.
  std::unique_ptr<const char[], FileMappingRelease> mapping;
  // The bytes of a listinfo listing read whole (from a pipe, an archive or
  // a compressed file); the records then refer into them.
  std::unique_ptr<char[], MallocRelease> unpacked;
  std::vector<Game> games;
  std::vector<SignatureEntry> signatureIndex;
  std::vector<Rom> roms;
  std::vector<RomIndexEntry> romIndex;
  std::vector<Disk> disks;
  std::vector<const Disk*> diskIndex;  // every disk with a SHA1, by SHA1 in lower case
  // The device references as read (names), then, once indexed, as
  // positions in the name-sorted game table (game_relations.h); the names
  // are let go then.
  std::vector<std::string_view> deviceRefNames;
  std::vector<uint32_t> deviceRefs;
  int64_t gameCount = 0;    // closed game blocks, "neogeo" included
  int64_t romCount = 0;     // ROM statements read, "neogeo" included
  int64_t neogeoCount = 0;  // games named exactly "neogeo"
  // The decoded values of an XML listing, in large blocks that never move
  // (see value_blocks.h); empty for a listinfo listing.
  std::vector<std::unique_ptr<char[]>> valueBlocks;
  // With digestListingBytes (input/byte_source.h): the CRC-32 of the
  // listing's bytes as read and how many there were.
  uint32_t bytesCrc = 0;
  uint64_t bytesRead = 0;
};

// Releases everything the Dat holds but its file name. Always returns 0.
int freeDat(Dat& dat);

// Appends a ROM or a disk to the run of `game`, the game being read (its
// run ends the table). False when no room can be had; nothing changes then.
// Inline: a reader adds every ROM through it.
inline bool addRom(Dat& dat, Game& game, const Rom& rom) noexcept {
  try {
    dat.roms.push_back(rom);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++game.romCount;
  return true;
}

inline bool addDisk(Dat& dat, Game& game, const Disk& disk) noexcept {
  try {
    dat.disks.push_back(disk);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++game.diskCount;
  return true;
}

// Appends a device reference to the run of `game`, the game being read.
inline bool addDeviceRef(Dat& dat, Game& game, std::string_view name) noexcept {
  if (game.deviceRefCount == 0) game.firstDeviceRef = static_cast<uint32_t>(dat.deviceRefNames.size());
  try {
    dat.deviceRefNames.push_back(name);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++game.deviceRefCount;
  return true;
}

// The file that holds the listing: the archive that fileName names a
// member of, or else fileName itself.
inline const std::string& listingFilePath(const Dat& dat) {
  return dat.openPath.empty() ? dat.fileName : dat.openPath;
}

// The counts the "Loading" line shows and the reports give: "neogeo" games
// and three ROMs for each are left out.
inline int64_t shownGameCount(const Dat& dat) { return dat.gameCount - dat.neogeoCount; }
inline int64_t shownRomCount(const Dat& dat) { return dat.romCount - 3 * dat.neogeoCount; }

// The ROM run of a game.
inline std::span<const Rom> romsOf(const Dat& dat, const Game& game) {
  return {dat.roms.data() + game.firstRom, game.romCount};
}

// The disk run of a game.
inline std::span<const Disk> disksOf(const Dat& dat, const Game& game) {
  return {dat.disks.data() + game.firstDisk, game.diskCount};
}

// The devices a game uses, as positions in the game table (once indexed).
inline std::span<const uint32_t> deviceRefsOf(const Dat& dat, const Game& game) {
  return {dat.deviceRefs.data() + game.firstDeviceRef, game.deviceRefCount};
}

#endif  // ROMDELTA_LISTING_DAT_DAT_H_
