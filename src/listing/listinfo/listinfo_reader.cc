// The listinfo reader.
//
// The bytes come from the front door (a mapped file, or a buffer read from
// a pipe). Lines are cut from them as a buffered line read of at most 1023
// bytes would cut them: a
// piece ends after an LF or after 1023 bytes, a NUL byte ends the text of
// its piece, and trailing CR and LF characters are stripped (the LF and NUL
// bytes are found 64 at a time, see BreakScanner). Each piece is handled as
// a line of its own.
//
// Of each line only the first token is looked at, and the steps below are
// applied in turn to what the token holds at that moment, each value read
// replacing its key: "name" (sets name and parent name), "description",
// "cloneof", "romof", "resource" (the block it opens is a BIOS set), "rom"
// (a ROM statement), then a first character ")" (closes the current game). A line whose first token is "disk" is a disk
// statement (its "name", "sha1" and "merge" values, every other token
// passed over as in a ROM statement), and nothing else. Every value is a view into the bytes. A game block
// still open at the end of the file does not become a game, but its ROMs
// stay in the ROM table (and its disks in the disk table). The tables are reserved from the size of the text
// (one ROM per 64 bytes, one game per 1024), which full-size listings stay
// within, so that they are not copied while they grow; untouched reserved
// memory costs nothing. A ROM statement without double quotes is read
// through its bit words (MaskedLine, BareTokens). As each game closes, the
// reader takes the keys that indexing sorts on (IndexKeys), while the
// game's bytes are still in the cache.
#include "listing/listinfo/listinfo_reader.h"

#include <cstring>

#include "listing/dat/dat_index.h"
#include "listing/dat/large_memory.h"
#include "listing/listinfo/tokenizer.h"

namespace {

constexpr size_t kPieceBytes = 1023;
static_assert(kPieceBytes <= kMaskedLineBytes, "a piece fits a masked line");

struct Reader {
  Dat& dat;
  Game current;
  RomSortScratch scratch;
  IndexKeys keys;  // of the closed games and their ROMs
};

// The keys and values of a ROM statement into rom (all empty), read with
// next() until the first empty token read by the loop itself.
template <typename NextToken>
void readRomFields(Rom& rom, NextToken next) {
  std::string_view token = next();
  while (!token.empty()) {
    // Only keys of three to five letters count; most tokens are passed over
    // on their length alone.
    if (token.size() - 3 <= 2) {
      if (token == "name") {
        rom.name = next();
        token = {};
      }
      if (token == "merge") {
        rom.merge = next();
        token = {};
      }
      if (token == "size") {
        token = next();
        rom.size = token;
      }
      if (token == "crc") {
        token = next();
        rom.crc = token;
      }
    }
    token = next();
  }
}

// The statement starts over at the beginning of the line and discards two
// tokens. afterFirst is the offset just behind the line's first token,
// which a second reading would give again, so only the second token is
// left to discard. A line without double quotes there (every ROM statement
// of most listings) is read through its bit words.
void readRomStatement(Reader& r, const char* lineStart, const char* lineEnd, size_t afterFirst) {
  MaskedLine masked;
  maskLine(masked, lineStart, static_cast<size_t>(lineEnd - lineStart));
  BareTokens bare;
  Rom& rom = r.dat.roms.emplace_back();
  if (startBareTokens(masked, afterFirst, bare)) {
    nextToken(bare);  // the second token: in a well-formed line, the opening parenthesis
    readRomFields(rom, [&] { return nextToken(bare); });
  } else {
    LineCursor c{lineStart + afterFirst, lineEnd};
    nextToken(c);
    readRomFields(rom, [&] { return nextToken(c); });
  }
  ++r.current.romCount;
}

// A disk statement, read from behind its first token: the second token
// (the opening parenthesis) is discarded, then keys take their values up
// to the end of the line. Disk lines are few; they are read one token at a
// time.
void readDiskStatement(Reader& r, LineCursor c) {
  Disk& disk = r.dat.disks.emplace_back();
  nextToken(c);
  for (std::string_view token = nextToken(c); !token.empty(); token = nextToken(c)) {
    if (token == "name")
      disk.name = nextToken(c);
    else if (token == "sha1")
      disk.sha1 = nextToken(c);
    else if (token == "merge")
      disk.merge = nextToken(c);
  }
  ++r.current.diskCount;
}

void closeCurrentGame(Reader& r) {
  if (r.current.name == "neogeo") ++r.dat.neogeoCount;
  closeGame(r.dat, r.current, r.scratch);
  for (uint32_t i = 0; i < r.current.romCount; ++i)
    addRomKey(r.keys, r.dat.roms[r.current.firstRom + i].crc);
  addGameKey(r.keys, r.current.name);
  r.dat.games.push_back(r.current);
  r.current = Game();
  r.current.firstRom = static_cast<uint32_t>(r.dat.roms.size());
  r.current.firstDisk = static_cast<uint32_t>(r.dat.disks.size());
}

void readLine(Reader& r, const char* lineStart, const char* lineEnd) {
  LineCursor c{lineStart, lineEnd};
  std::string_view token = nextToken(c);
  if (token.empty()) return;
  const size_t afterFirst = static_cast<size_t>(c.pos - lineStart);
  if (token == "disk") {  // only as the line's own first token, never as a value read
    readDiskStatement(r, c);
    return;
  }
  if (token == "name") {
    token = nextToken(c);
    r.current.name = token;
    r.current.parentName = token;
  }
  if (token == "description") {
    token = nextToken(c);
    r.current.description = token;
  }
  if (token == "cloneof") {
    token = nextToken(c);
    r.current.parentName = token;
  }
  if (token == "romof") {
    token = nextToken(c);
    r.current.romofName = token;
  }
  if (token == "resource") r.current.flags |= GAME_BIOS;
  if (token == "rom") {
    readRomStatement(r, lineStart, lineEnd, afterFirst);
    token = {};
  }

  if (!token.empty() && token[0] == ')') closeCurrentGame(r);
}

}  // namespace

void readListinfo(Dat& dat, const char* text, size_t size) {
  dat.games.clear();
  dat.roms.clear();
  dat.disks.clear();
  dat.deviceRefNames.clear();
  dat.deviceRefs.clear();
  reserveLarge(dat.games, size / 1024 + 16);
  reserveLarge(dat.roms, size / 64 + 16);
  dat.neogeoCount = 0;
  Reader r{dat, Game(), RomSortScratch(), IndexKeys()};
  reserveLarge(r.keys.crcPrefixes, dat.roms.capacity());
  reserveLarge(r.keys.nameBytes, 2 * dat.games.capacity());
  BreakScanner breaks{text, size};
  size_t at = 0;
  while (at < size) {
    const size_t limit = size - at > kPieceBytes ? at + kPieceBytes : size;
    const size_t brk = nextBreak(breaks, at, limit);
    const char* p = text + at;
    const char* lineEnd = text + (brk < limit ? brk : limit);
    const char* pieceEnd = text + limit;
    if (brk < limit && text[brk] == '\n') {
      pieceEnd = lineEnd + 1;
    } else if (brk < limit) {  // a NUL ends the text; the piece runs on to its LF
      const void* lf = std::memchr(lineEnd, '\n', static_cast<size_t>(text + limit - lineEnd));
      if (lf) pieceEnd = static_cast<const char*>(lf) + 1;
    }
    while (lineEnd > p && (lineEnd[-1] == '\n' || lineEnd[-1] == '\r')) --lineEnd;
    readLine(r, p, lineEnd);
    at = static_cast<size_t>(pieceEnd - text);
  }
  dat.gameCount = static_cast<int64_t>(dat.games.size());
  dat.romCount = static_cast<int64_t>(dat.roms.size());
  for (size_t i = r.keys.crcPrefixes.size(); i < dat.roms.size(); ++i)  // a block left open
    addRomKey(r.keys, dat.roms[i].crc);
  indexDatWithKeys(dat, r.keys);
}

