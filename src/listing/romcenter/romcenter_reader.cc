// The RomCenter DAT reader.
//
// Lines end at LF; a CR before it, and blanks (spaces, tabs) at either end
// of a line, are left out. A line that is then empty, or begins with ";" (a
// comment), is passed over; one that begins with "[" opens the section its
// name up to "]" names (romcenter_head.h). Only the lines of [GAMES],
// [RESOURCES] and [DISKS] are read; the header sections are the pack
// pairing's (romCenterHeaderName).
//
// The separator is told once, from the first line of game lines: a line
// that begins with the byte 0xAC makes the file Windows-1252 text (every
// value with a byte from 0x80 up is then stored as UTF-8, windows_1252.h),
// with C2 AC (the sign in UTF-8) or EF BF BD (U+FFFD, what a tool that
// decoded 0xAC badly wrote) UTF-8 text, whose values stay in place. Every
// game line must then begin with that separator and hold exactly nine
// fields, each followed by the separator; the line ends after the tenth.
// In UTF-8 a separator is found by its last byte (AC, BD) and the bytes
// before it, so an "ì" (C3 AC) in a name is no separator. A NUL byte
// anywhere stops the load: every failure is a message and the line it is
// on, and a file without any section of game lines (one cut short in its
// header) fails at its last line.
//
// Consecutive lines with the same game name are one game, described by the
// first of them: its description, and its parent the parent name when that
// is given and differs from the game's own name, and the set it takes
// ROMs from the romof field when given and not its own name; the games of
// [RESOURCES] are BIOS sets. Each line adds a ROM in line order: its name, the CRC in lower
// case (a copy in the value blocks when the text has capitals), the size as
// given, the merge name; a line whose ROM name, CRC, size and merge name
// are all empty adds none (a game without ROMs). A game name met again
// after other games makes a second game of that name, as a second block
// does in listinfo. The disk lines are gathered apart: once every line is
// read, each disk goes to the first game of its game name (the game
// created, without ROMs, from its first disk line when no ROM line named
// it; the first game of each name is found in one pass over the games'
// name keys, first_of_name.h), each game's disks one run, the runs in game
// order and each in disk order (disk_order.h); games created so follow the
// others.
//
// The line breaks, NUL bytes and the separator's last byte are found 64
// bytes at a time, each block once (line_marks.h), so a line costs a bit
// scan per separator. A Windows-1252 line whose only bytes from 0x80 up
// are its separators (most lines) has its values taken as they stand
// without looking at each (plainLine). The tables are reserved from the
// size of the text, as the listinfo reader does, and as each game closes
// the reader takes the keys that indexing sorts on (IndexKeys). Values are views into
// the text or into the Dat's value blocks; nothing is allocated per line,
// game or ROM.
#include "listing/romcenter/romcenter_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "listing/dat/dat_index.h"
#include "listing/dat/disk_order.h"
#include "listing/dat/large_memory.h"
#include "listing/dat/text_order.h"
#include "listing/dat/value_blocks.h"
#include "listing/romcenter/first_of_name.h"
#include "listing/romcenter/line_marks.h"
#include "listing/romcenter/romcenter_head.h"
#include "listing/romcenter/short_text.h"
#include "listing/romcenter/windows_1252.h"

const char kRomCenterNoSeparator[] = "no field separator at the start of the line";
const char kRomCenterFieldCount[] = "wrong number of fields (9 expected)";
const char kRomCenterNulByte[] = "NUL byte";
const char kRomCenterNoGames[] = "no [GAMES] section";

namespace {

constexpr size_t kFields = kRomCenterFields;

// A disk line, kept until every game has been read.
struct PendingDisk {
  std::string_view game;  // its game's name, as stored
  std::string_view description;
  std::string_view parentName;
  Disk disk;
  uint32_t target = 0;  // the game it goes to, in table order
};

struct Reader {
  Dat& dat;
  ValueBlocks values;
  RomSortScratch scratch;
  IndexKeys keys;
  MarkScanner scanner;
  std::string_view separator;  // empty until the first game line
  bool windows1252 = false;
  bool open = false;  // whether `current` is being read
  std::string_view currentRawName;
  Game current;
  std::vector<PendingDisk> disks;
  char* crcRoom = nullptr;  // room for CRCs in lower case
  size_t crcRoomLeft = 0;
  bool resources = false;  // the lines read are those of [RESOURCES]: BIOS sets
  bool plainLine = false;  // the line being read has no byte from 0x80 up but its separators
};

constexpr size_t kCrcRoomBytes = 64 << 10;

std::string_view windows1252Value(Reader& r, std::string_view raw);

// A value as the Dat keeps it: in place, or as UTF-8 in the value blocks.
inline std::string_view valueOf(Reader& r, std::string_view raw) {
  if (!r.windows1252 || r.plainLine || !hasHighByte(raw)) return raw;
  return windows1252Value(r, raw);
}

std::string_view windows1252Value(Reader& r, std::string_view raw) {
  char* room = nullptr;
  std::string_view value;
  if (!storeValueRoom(r.values, 3 * raw.size(), room, value)) throw std::bad_alloc();
  const size_t used = static_cast<size_t>(windows1252ToUtf8(raw, room) - room);
  r.values.used -= 3 * raw.size() - used;  // the room not written is the next value's
  return value.substr(0, used);
}

// A CRC text in lower case: in place when it has no capitals, else a copy,
// taken from a room of the value blocks that serves many CRCs.
std::string_view crcOf(Reader& r, std::string_view raw) {
  std::string_view crc = valueOf(r, raw);
  uint64_t capitals = 0;
  uint64_t word = 0;
  if (crc.size() == 8) {
    std::memcpy(&word, crc.data(), 8);
    capitals = capitalBits(word);
    if (!capitals) return crc;
  } else if (std::none_of(crc.begin(), crc.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return crc;
  }
  if (r.crcRoomLeft < crc.size()) {
    const size_t bytes = std::max(kCrcRoomBytes, crc.size());
    std::string_view room;
    if (!storeValueRoom(r.values, bytes, r.crcRoom, room)) throw std::bad_alloc();
    r.crcRoomLeft = bytes;
  }
  char* lower = r.crcRoom;
  r.crcRoom += crc.size();
  r.crcRoomLeft -= crc.size();
  if (crc.size() == 8) {
    word |= capitals >> 2;  // 0x80 >> 2 is the bit that makes a capital small
    std::memcpy(lower, &word, 8);
  } else {
    for (size_t i = 0; i < crc.size(); ++i) lower[i] = static_cast<char>(lowerAscii(static_cast<unsigned char>(crc[i])));
  }
  return {lower, crc.size()};
}

void closeCurrentGame(Reader& r) {
  Game& game = r.current;
  if (game.name == "neogeo") ++r.dat.neogeoCount;
  closeGame(r.dat, game, r.scratch);
  for (uint32_t i = 0; i < game.romCount; ++i) addRomKey(r.keys, r.dat.roms[game.firstRom + i].crc);
  addGameKey(r.keys, game.name);
  r.dat.games.push_back(game);
  r.open = false;
}

// Name, description and parent of a game from its line's fields.
void describeGame(Reader& r, const std::string_view* f, Game& game) {
  game.name = valueOf(r, f[2]);
  game.description = valueOf(r, f[3]);
  game.parentName = !f[0].empty() && f[0] != f[2] ? valueOf(r, f[0]) : game.name;
  game.romofName = !f[7].empty() && f[7] != f[2] ? valueOf(r, f[7]) : std::string_view();
}

void readGameLine(Reader& r, const std::string_view* f) {
  if (!r.open || !sameName(f[2], r.currentRawName)) {
    if (r.open) closeCurrentGame(r);
    r.current = Game();
    describeGame(r, f, r.current);
    if (r.resources) r.current.flags |= GAME_BIOS;
    r.current.firstRom = static_cast<uint32_t>(r.dat.roms.size());
    r.current.firstDisk = 0;
    r.currentRawName = f[2];
    r.open = true;
  }
  if (f[4].empty() && f[5].empty() && f[6].empty() && f[8].empty()) return;
  Rom& rom = r.dat.roms.emplace_back();  // in place: no copy through the stack
  ++r.current.romCount;
  rom.name = valueOf(r, f[4]);
  rom.crc = crcOf(r, f[5]);
  rom.size = valueOf(r, f[6]);
  rom.merge = f[8] == f[4] ? rom.name : valueOf(r, f[8]);
}

void readDiskLine(Reader& r, const std::string_view* f) {
  PendingDisk& pending = r.disks.emplace_back();
  Game game;
  describeGame(r, f, game);
  pending.game = game.name;
  pending.description = game.description;
  pending.parentName = game.parentName;
  pending.disk.name = valueOf(r, f[4]);
  pending.disk.sha1 = crcOf(r, f[5]);  // the crc field, in lower case as a CRC is
  pending.disk.merge = f[8] == f[4] ? pending.disk.name : valueOf(r, f[8]);
}

// Gives every gathered disk to its game (see the top of the file).
void attachDisks(Reader& r) {
  Dat& dat = r.dat;
  std::vector<PendingDisk>& pending = r.disks;
  if (pending.empty()) return;
  const size_t readGames = dat.games.size();
  std::stable_sort(pending.begin(), pending.end(),
                   [](const PendingDisk& a, const PendingDisk& b) { return compareText(a.game, b.game) < 0; });
  std::vector<std::string_view> names;  // each game name once, with the first of its disks
  std::vector<size_t> starts;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (i > 0 && sameText(pending[i].game, pending[i - 1].game)) continue;
    names.push_back(pending[i].game);
    starts.push_back(i);
  }
  starts.push_back(pending.size());
  std::vector<uint32_t> firsts(names.size());
  findFirstGames(dat, r.keys.nameBytes, names, firsts);  // among the games read
  for (size_t n = 0; n < names.size(); ++n) {
    const size_t i = starts[n];
    uint32_t target = firsts[n];
    if (target == kNoGame) {
      Game game;
      game.name = pending[i].game;
      game.description = pending[i].description;
      game.parentName = pending[i].parentName;
      game.firstRom = static_cast<uint32_t>(dat.roms.size());
      target = static_cast<uint32_t>(dat.games.size());
      dat.games.push_back(game);
    }
    for (size_t k = i; k < starts[n + 1]; ++k) pending[k].target = target;
  }
  std::stable_sort(pending.begin(), pending.end(),
                   [](const PendingDisk& a, const PendingDisk& b) { return a.target < b.target; });
  dat.disks.reserve(pending.size());
  for (size_t i = 0; i < pending.size();) {
    Game& game = dat.games[pending[i].target];
    game.firstDisk = static_cast<uint32_t>(dat.disks.size());
    for (; i < pending.size() && &dat.games[pending[i].target] == &game; ++i)
      if (!addDisk(dat, game, pending[i].disk)) throw std::bad_alloc();
    sortDiskRun({dat.disks.data() + game.firstDisk, game.diskCount});
  }
  for (size_t g = readGames; g < dat.games.size(); ++g) {
    Game& game = dat.games[g];
    if (game.name == "neogeo") ++dat.neogeoCount;
    closeGame(dat, game, r.scratch);
    addGameKey(r.keys, game.name);
  }
}

// Tells the separator from the first game line, which begins at p.
bool chooseSeparator(Reader& r, const char* p, const char* end) {
  const std::string_view line(p, static_cast<size_t>(end - p));
  if (line.starts_with("\xC2\xAC")) {
    r.separator = "\xC2\xAC";
  } else if (line.starts_with("\xEF\xBF\xBD")) {
    r.separator = "\xEF\xBF\xBD";
  } else if (line.starts_with("\xAC")) {
    r.separator = "\xAC";
    r.windows1252 = true;
  } else {
    return false;
  }
  r.scanner.mark = r.separator.back();
  r.scanner.markKnown = true;
  r.scanner.block = ~size_t{0};
  return true;
}

bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int fail(RomCenterError& error, long line, const char* message) {
  error.line = line;
  error.message = message;
  return 1;
}

}  // namespace

int readRomCenter(Dat& dat, const char* text, size_t size, RomCenterError& error) {
  dat.games.clear();
  dat.roms.clear();
  dat.disks.clear();
  dat.deviceRefNames.clear();
  dat.deviceRefs.clear();
  dat.neogeoCount = 0;
  reserveLarge(dat.games, size / 1024 + 16);
  reserveLarge(dat.roms, size / 64 + 16);
  Reader r{dat, ValueBlocks{&dat.valueBlocks}, RomSortScratch(), IndexKeys(), MarkScanner{text, size},
           {}, false, false, {}, Game(), {}};
  reserveLarge(r.keys.crcPrefixes, dat.roms.capacity());
  reserveLarge(r.keys.nameBytes, 2 * dat.games.capacity());
  RomCenterSection section = RomCenterSection::kNone;
  bool sawGames = false;
  long line = 0;
  size_t at = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (at < size) {
    ++line;
    const bool gameSection = section == RomCenterSection::kGames || section == RomCenterSection::kDisks;
    size_t first = at;
    while (first < size && (text[first] == ' ' || text[first] == '\t')) ++first;
    if (gameSection && r.separator.empty() && first < size && text[first] != '[' && text[first] != ';' &&
        !isLineBlank(text[first]) && text[first] != '\n') {
      if (!chooseSeparator(r, text + first, text + size)) return fail(error, line, kRomCenterNoSeparator);
    }
    LineMarks marks;
    scanLine(r.scanner, r.separator, at, marks);
    const size_t lf = marks.lf;
    if (lf < size && text[lf] == '\0') return fail(error, line, kRomCenterNulByte);
    const size_t sepSize = r.separator.size();
    const size_t count = marks.count;
    const size_t* seps = marks.seps;
    size_t end = lf;
    while (end > first && isLineBlank(text[end - 1])) --end;
    at = lf + 1;
    if (end == first || text[first] == ';') continue;
    if (text[first] == '[') {
      const std::string_view rest(text + first + 1, end - first - 1);
      const size_t close = rest.find(']');
      section = close == std::string_view::npos ? RomCenterSection::kOther : romCenterSectionOf(rest.substr(0, close));
      r.resources = close != std::string_view::npos && isRomCenterResources(rest.substr(0, close));
      sawGames = sawGames || section == RomCenterSection::kGames || section == RomCenterSection::kDisks;
      continue;
    }
    if (!gameSection) continue;
    if (count == 0 || seps[0] != first) return fail(error, line, kRomCenterNoSeparator);
    if (count != kFields + 1 || seps[kFields] + sepSize != end) return fail(error, line, kRomCenterFieldCount);
    r.plainLine = !marks.others;
    std::string_view f[kFields];
    for (size_t i = 0; i < kFields; ++i) f[i] = std::string_view(text + seps[i] + sepSize, seps[i + 1] - seps[i] - sepSize);
    if (section == RomCenterSection::kGames)
      readGameLine(r, f);
    else
      readDiskLine(r, f);
  }
  if (!sawGames) return fail(error, line > 0 ? line : 1, kRomCenterNoGames);
  if (r.open) closeCurrentGame(r);
  attachDisks(r);
  dat.gameCount = static_cast<int64_t>(dat.games.size());
  dat.romCount = static_cast<int64_t>(dat.roms.size());
  indexDatWithKeys(dat, r.keys);
  return 0;
}
