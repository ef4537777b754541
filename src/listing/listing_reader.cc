// The listinfo reader.
//
// The file is read into memory with one read. Lines are then cut from the
// buffer as a buffered line read of at most 1023 bytes would cut them: a
// piece ends after an LF or after 1023 bytes, a NUL byte ends the text of
// its piece, and trailing CR and LF characters are stripped. Each piece is
// handled as a line of its own.
//
// Of each line only the first token is looked at, and the steps below are
// applied in turn to what the token holds at that moment, each value read
// replacing its key: "name" (sets name and parent name), "description",
// "cloneof", "rom" (a ROM statement), then a first character ")" (closes
// the current game). Every value is a view into the buffer. A game block
// still open at the end of the file does not become a game, but its ROMs
// stay in the ROM table.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "listing/listing.h"
#include "listing/tokenizer.h"
#include "listing/xml_reader.h"

namespace {

constexpr size_t kPieceBytes = 1023;
constexpr size_t kSizeTextLimit = 8;

struct Reader {
  Dat& dat;
  Game current;
  RomSortScratch scratch;
};

void readRomStatement(Reader& r, const char* lineStart, const char* lineEnd) {
  LineCursor c{lineStart, lineEnd};
  nextToken(c);  // the key itself
  nextToken(c);  // the opening parenthesis
  Rom rom;
  std::string_view token = nextToken(c);
  while (!token.empty()) {
    if (token == "name") {
      rom.name = nextToken(c);
      token = {};
    }
    if (token == "merge") {
      rom.merge = nextToken(c);
      token = {};
    }
    if (token == "size") {
      token = nextToken(c);
      rom.size = token.substr(0, kSizeTextLimit);
    }
    if (token == "crc") {
      token = nextToken(c);
      rom.crc = token;
    }
    token = nextToken(c);
  }
  r.dat.roms.push_back(rom);
  ++r.current.romCount;
}

void closeCurrentGame(Reader& r) {
  if (r.current.name == "neogeo") ++r.dat.neogeoCount;
  closeGame(r.dat, r.current, r.scratch);
  r.dat.games.push_back(r.current);
  r.current = Game();
  r.current.firstRom = static_cast<uint32_t>(r.dat.roms.size());
}

void readLine(Reader& r, const char* lineStart, const char* lineEnd) {
  LineCursor c{lineStart, lineEnd};
  std::string_view token = nextToken(c);
  if (token.empty()) return;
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
    readRomStatement(r, lineStart, lineEnd);
    token = {};
  }
  if (!token.empty() && token[0] == ')') closeCurrentGame(r);
}

}  // namespace

void parseListingText(Dat& dat) {
  dat.games.clear();
  dat.roms.clear();
  dat.neogeoCount = 0;
  Reader r{dat, Game(), RomSortScratch()};
  const char* p = dat.text.get();
  const char* end = p + dat.textSize;
  const bool hasNul = dat.textSize > 0 && std::memchr(p, '\0', dat.textSize) != nullptr;
  while (p < end) {
    size_t avail = static_cast<size_t>(end - p);
    if (avail > kPieceBytes) avail = kPieceBytes;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', avail));
    const char* pieceEnd = lf ? lf + 1 : p + avail;
    const char* lineEnd = pieceEnd;
    if (hasNul) {
      const char* nul = static_cast<const char*>(std::memchr(p, '\0', pieceEnd - p));
      if (nul) lineEnd = nul;
    }
    while (lineEnd > p && (lineEnd[-1] == '\n' || lineEnd[-1] == '\r')) --lineEnd;
    readLine(r, p, lineEnd);
    p = pieceEnd;
  }
  dat.gameCount = static_cast<int64_t>(dat.games.size());
  dat.romCount = static_cast<int64_t>(dat.roms.size());
  indexDat(dat);
}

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

// Ends the "Loading" console line with the counts; "neogeo" games and
// three ROMs for each are left out.
int printCounts(const Dat& dat) {
  std::printf(" %lld games (%lld ROMs)\n",
              static_cast<long long>(dat.gameCount - dat.neogeoCount),
              static_cast<long long>(dat.romCount - 3 * dat.neogeoCount));
  return 0;
}

}  // namespace

int initDat(Dat& dat, std::string_view fileName) {
  dat = Dat();
  dat.fileName = std::string(fileName);
  FILE* f = std::fopen(dat.fileName.c_str(), "r");
  if (!f || isDirectory(f)) {
    if (f) std::fclose(f);
    std::printf("Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  std::fclose(f);
  return 0;
}

int loadDat(Dat& dat) {
  FILE* f = std::fopen(dat.fileName.c_str(), "r");
  if (!f) {
    std::printf("Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  std::printf("Loading %s...", dat.fileName.c_str());
  std::fflush(stdout);
  std::string start;  // the bytes that tell XML from listinfo text
  if (readListingStart(f, start)) {
    int failed = loadXmlListing(dat, f, start);
    std::fclose(f);
    return failed ? 1 : printCounts(dat);
  }
  ReadResult result = readAll(f, dat, start);
  std::fclose(f);
  if (result == ReadResult::kOk) {
    try {
      parseListingText(dat);
    } catch (const std::bad_alloc&) {
      result = ReadResult::kNoMemory;
    }
  }
  if (result != ReadResult::kOk) {
    freeDat(dat);
    if (result == ReadResult::kReadError)
      std::printf("\nError reading %s\n", dat.fileName.c_str());
    else
      std::printf("\nFailed to allocate memory for dat\n");
    return 1;
  }
  return printCounts(dat);
}

int freeDat(Dat& dat) {
  std::vector<RomIndexEntry>().swap(dat.romIndex);
  std::vector<Rom>().swap(dat.roms);
  std::vector<SignatureEntry>().swap(dat.signatureIndex);
  std::vector<Game>().swap(dat.games);
  dat.text.reset();
  dat.textSize = 0;
  std::vector<std::unique_ptr<char[]>>().swap(dat.valueBlocks);
  return 0;
}
