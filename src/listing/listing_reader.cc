// The listinfo reader.
//
// A regular file is mapped into memory read-only (no copy, and no fresh
// memory to fault in for the bytes); anything else (a pipe) is read into a
// buffer with as few reads as its size allows. Lines are then cut from the
// bytes as a buffered line read of at most 1023 bytes would cut them: a
// piece ends after an LF or after 1023 bytes, a NUL byte ends the text of
// its piece, and trailing CR and LF characters are stripped (the LF and NUL
// bytes are found 64 at a time, see BreakScanner). Each piece is handled as
// a line of its own.
//
// Of each line only the first token is looked at, and the steps below are
// applied in turn to what the token holds at that moment, each value read
// replacing its key: "name" (sets name and parent name), "description",
// "cloneof", "rom" (a ROM statement), then a first character ")" (closes
// the current game). Every value is a view into the bytes. A game block
// still open at the end of the file does not become a game, but its ROMs
// stay in the ROM table. The tables are reserved from the size of the text
// (one ROM per 64 bytes, one game per 1024), which full-size listings stay
// within, so that they are not copied while they grow; untouched reserved
// memory costs nothing. A ROM statement without double quotes is read
// through its bit words (MaskedLine, BareTokens). As each game closes, the
// reader takes the keys that indexing sorts on (IndexKeys), while the
// game's bytes are still in the cache.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>

#include "listing/archived_listing.h"
#include "listing/large_memory.h"
#include "listing/listing.h"
#include "listing/listing_kind.h"
#include "listing/member_path.h"
#include "listing/tokenizer.h"
#include "listing/xml_reader.h"

namespace {

constexpr size_t kPieceBytes = 1023;
static_assert(kPieceBytes <= kMaskedLineBytes, "a piece fits a masked line");
constexpr size_t kSizeTextLimit = 8;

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
        rom.size = token.substr(0, kSizeTextLimit);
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

void closeCurrentGame(Reader& r) {
  if (r.current.name == "neogeo") ++r.dat.neogeoCount;
  closeGame(r.dat, r.current, r.scratch);
  for (uint32_t i = 0; i < r.current.romCount; ++i)
    addRomKey(r.keys, r.dat.roms[r.current.firstRom + i].crc);
  addGameKey(r.keys, r.current.name);
  r.dat.games.push_back(r.current);
  r.current = Game();
  r.current.firstRom = static_cast<uint32_t>(r.dat.roms.size());
}

void readLine(Reader& r, const char* lineStart, const char* lineEnd) {
  LineCursor c{lineStart, lineEnd};
  std::string_view token = nextToken(c);
  if (token.empty()) return;
  const size_t afterFirst = static_cast<size_t>(c.pos - lineStart);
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
  if (token == "rom") {
    readRomStatement(r, lineStart, lineEnd, afterFirst);
    token = {};
  }
  if (!token.empty() && token[0] == ')') closeCurrentGame(r);
}

// Builds the Dat from the listing bytes [text, text + size).
void parseBytes(Dat& dat, const char* text, size_t size) {
  dat.games.clear();
  dat.roms.clear();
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

}  // namespace

void parseListingText(Dat& dat) { parseBytes(dat, dat.text.get(), dat.textSize); }

void parseListingBytes(Dat& dat, const char* text, size_t size) { parseBytes(dat, text, size); }

void parseListing(Dat& dat, std::string_view text) {
  dat.text.reset(new char[text.size() ? text.size() : 1]);
  if (!text.empty()) std::memcpy(dat.text.get(), text.data(), text.size());
  dat.textSize = text.size();
  parseListingText(dat);
}

namespace {

bool isDirectory(FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class ReadResult { kOk, kReadError, kNoMemory };

// Reads the whole stream into dat.text, beginning with the bytes already
// taken from it, with as few reads as the file's size allows; a stream
// whose size is unknown (a pipe) grows the buffer geometrically.
ReadResult readAll(FILE* f, Dat& dat, std::string_view start) {
  struct stat st;
  size_t capacity = 1 << 16;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    capacity = static_cast<size_t>(st.st_size) + 1;  // +1 sees the end in one read
  if (capacity <= start.size()) capacity = start.size() + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
  if (!buffer) return ReadResult::kNoMemory;
  size_t size = start.size();
  if (size) std::memcpy(buffer.get(), start.data(), size);
  for (;;) {
    if (size == capacity) {
      size_t grown = capacity * 2;
      std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown]);
      if (!bigger) return ReadResult::kNoMemory;
      std::memcpy(bigger.get(), buffer.get(), size);
      buffer = std::move(bigger);
      capacity = grown;
    }
    size_t got = std::fread(buffer.get() + size, 1, capacity - size, f);
    size += got;
    if (size < capacity) {  // a short read: the end of the file, or an error
      if (std::ferror(f)) return ReadResult::kReadError;
      break;
    }
  }
  dat.text = std::move(buffer);
  dat.textSize = size;
  return ReadResult::kOk;
}

// Maps a regular, non-empty file into memory for reading and records the
// mapping in the Dat. Returns false, mapping nothing, for anything else.
bool mapFile(FILE* f, Dat& dat) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  const size_t size = static_cast<size_t>(st.st_size);
  int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
  flags |= MAP_POPULATE;  // map every page now, in one go, rather than fault by fault
#endif
  void* bytes = mmap(nullptr, size, PROT_READ, flags, fileno(f), 0);
  if (bytes == MAP_FAILED) return false;
  dat.mapping = {static_cast<const char*>(bytes), FileMappingRelease{size}};
  return true;
}

// Ends the "Loading" console line with the counts; "neogeo" games and
// three ROMs for each are left out.
int printCounts(const Dat& dat, FILE* console) {
  std::fprintf(console, " %lld games (%lld ROMs)\n",
              static_cast<long long>(dat.gameCount - dat.neogeoCount),
              static_cast<long long>(dat.romCount - 3 * dat.neogeoCount));
  return 0;
}

}  // namespace

void FileMappingRelease::operator()(const char* bytes) const {
  munmap(const_cast<char*>(bytes), size);
}

int initDat(Dat& dat, std::string_view fileName) {
  dat = Dat();
  dat.fileName = std::string(fileName);
  dat.openPath = dat.fileName;
  FILE* f = std::fopen(dat.openPath.c_str(), "r");
  if (!f || isDirectory(f)) {
    if (f) std::fclose(f);
    f = nullptr;
    MemberPath split;
    if (splitMemberPath(dat.fileName, split)) {
      dat.openPath = split.file;
      dat.member = split.member;
      f = std::fopen(dat.openPath.c_str(), "r");
    }
    if (!f) {
      std::printf("Error opening %s\n", dat.fileName.c_str());
      return 1;
    }
  }
  const int failed = testOpenListingFile(dat, f);
  std::fclose(f);
  return failed;
}

int loadDat(Dat& dat, FILE* console) {
  FILE* f = std::fopen(dat.openPath.c_str(), "r");
  if (!f) {
    std::fprintf(console, "Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  std::fprintf(console, "Loading %s...", dat.fileName.c_str());
  std::fflush(console);
  std::string start;  // the bytes that tell the kind of file, and XML from listinfo text
  const bool xml = readListingStart(f, start);
  if (!xml && start.size() == 1) {  // no blank or mark first: it may be an archive
    start.resize(kListingKindBytes);
    start.resize(1 + std::fread(start.data() + 1, 1, kListingKindBytes - 1, f));
    const ListingKind kind = listingKindOf(start);
    if (kind != ListingKind::kPlain) {
      int failed = loadArchivedListing(dat, f, kind, start, console);
      std::fclose(f);
      return failed ? 1 : printCounts(dat, console);
    }
  }
  if (!dat.member.empty()) {  // a pipe that holds no archive
    std::fclose(f);
    std::fprintf(console, "\nError opening %s\n", dat.fileName.c_str());
    return 1;
  }
  if (xml) {
    int failed = loadXmlListing(dat, f, start, console);
    std::fclose(f);
    return failed ? 1 : printCounts(dat, console);
  }
  // The mapping holds the whole file, the start included.
  const bool mapped = mapFile(f, dat);
  ReadResult result = mapped ? ReadResult::kOk : readAll(f, dat, start);
  std::fclose(f);
  if (result == ReadResult::kOk) {
    try {
      if (mapped)
        parseBytes(dat, dat.mapping.get(), dat.mapping.get_deleter().size);
      else
        parseListingText(dat);
    } catch (const std::bad_alloc&) {
      result = ReadResult::kNoMemory;
    }
  }
  if (result != ReadResult::kOk) {
    freeDat(dat);
    if (result == ReadResult::kReadError)
      std::fprintf(console, "\nError reading %s\n", dat.fileName.c_str());
    else
      std::fprintf(console, "\nFailed to allocate memory for dat\n");
    return 1;
  }
  return printCounts(dat, console);
}

int freeDat(Dat& dat) {
  std::vector<RomIndexEntry>().swap(dat.romIndex);
  std::vector<Rom>().swap(dat.roms);
  std::vector<SignatureEntry>().swap(dat.signatureIndex);
  std::vector<Game>().swap(dat.games);
  dat.text.reset();
  dat.textSize = 0;
  dat.mapping.reset();
  dat.unpacked.reset();
  std::vector<std::unique_ptr<char[]>>().swap(dat.valueBlocks);
  return 0;
}
