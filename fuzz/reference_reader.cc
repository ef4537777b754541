// See reference_reader.h. Each rule is applied to the line and token
// buffers in the order the loader's description gives it, without any of
// the real loader's shortcuts.
#include "reference_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "fuzz_check.h"
#include "memory_file.h"

namespace {

// fgets stores at most 1023 bytes and a terminator, so a line of 1500 bytes arrives as pieces of
// 1023 and 477, each parsed as a line of its own. A token is never longer than its line and fits a
// buffer of the same size.
constexpr int kLineBuffer = 1024;

struct Cursor {
  const char* line;
  size_t at;
};

// Quotes keep blanks inside a token, and a missing closing quote lets it run to the end of the
// line: name "a b" gives name, then a b. At the end of the line the token is empty and the cursor
// stays put, which is what stops the loops below; a quoted empty string looks the same to them.
void readToken(Cursor& c, char* token) {
  while (c.line[c.at] == ' ' || c.line[c.at] == '\t') ++c.at;
  size_t n = 0;
  if (c.line[c.at] == '"') {
    ++c.at;
    while (c.line[c.at] != '\0' && c.line[c.at] != '"') token[n++] = c.line[c.at++];
    if (c.line[c.at] == '"') ++c.at;
  } else {
    while (c.line[c.at] != '\0' && c.line[c.at] != ' ' && c.line[c.at] != '\t')
      token[n++] = c.line[c.at++];
  }
  token[n] = '\0';
}

bool romOrderLess(const RefRom& a, const RefRom& b) {
  // std::string compares as unsigned bytes (char_traits<char>::compare uses
  // memcmp), a prefix first.
  if (a.crc != b.crc) return a.crc < b.crc;
  if (a.name != b.name) return a.name < b.name;
  if (a.merge != b.merge) return a.merge < b.merge;
  if (a.size != b.size) return a.size < b.size;
  // File position breaks the last tie, so std::sort, which is not stable, still has one possible
  // result.
  return a.position < b.position;
}

std::string lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool diskOrderLess(const RefDisk& a, const RefDisk& b) {
  if (a.name != b.name) return a.name < b.name;
  if (lowered(a.sha1) != lowered(b.sha1)) return lowered(a.sha1) < lowered(b.sha1);
  if (a.merge != b.merge) return a.merge < b.merge;
  return a.position < b.position;
}

}  // namespace

uint32_t referenceCrc32(std::string_view bytes) {
  uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    reg ^= byte;
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
  }
  // Empty input gives 0, the signature of a game without ROMs.
  return ~reg;
}

RefListing readReferenceListing(std::string_view text) {
  RefListing out;
  std::string copy(text);
  FILE* f = openReading(copy);
  FUZZ_CHECK(f != nullptr);
  char line[kLineBuffer];
  char token[kLineBuffer];
  RefGame current;
  while (std::fgets(line, kLineBuffer, f)) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) line[--length] = '\0';
    Cursor c{line, 0};
    readToken(c, token);
    if (std::strcmp(token, "disk") == 0) {  // a disk statement and nothing else
      readToken(c, token);
      RefDisk disk;
      disk.position = out.allDisks.size();
      // An empty token in key position ends the scan, while an empty value is stored and the scan
      // goes on. Unknown tokens are skipped one by one, and a repeated key keeps its last value.
      for (readToken(c, token); token[0] != '\0'; readToken(c, token)) {
        std::string* field = std::strcmp(token, "name") == 0    ? &disk.name
                             : std::strcmp(token, "sha1") == 0  ? &disk.sha1
                             : std::strcmp(token, "merge") == 0 ? &disk.merge
                                                                 : nullptr;
        if (!field) continue;
        readToken(c, token);
        *field = token;
      }
      out.allDisks.push_back(disk);
      current.disks.push_back(disk);
      continue;
    }
    // These tests are not exclusive: after a match, token holds the value, which the later tests
    // see as well. The line name description "x" sets the name to description and then the
    // description to x. A name also resets parentName, so cloneof counts only after it.
    if (std::strcmp(token, "name") == 0) {
      readToken(c, token);
      current.name = token;
      current.parentName = token;
    }
    if (std::strcmp(token, "description") == 0) {
      readToken(c, token);
      current.description = token;
    }
    if (std::strcmp(token, "cloneof") == 0) {
      readToken(c, token);
      current.parentName = token;
    }
    if (std::strcmp(token, "romof") == 0) readToken(c, token);  // its value, like cloneof's
    if (std::strcmp(token, "rom") == 0) {
      Cursor r{line, 0};
      readToken(r, token);
      readToken(r, token);
      RefRom rom;
      rom.position = out.allRoms.size();
      readToken(r, token);
      while (token[0] != '\0') {
        // Clearing the token after name and merge keeps their value from being taken for a key. A
        // size value is still tested: size crc 12 stores crc as the size and 12 as the crc.
        if (std::strcmp(token, "name") == 0) {
          readToken(r, token);
          rom.name = token;
          token[0] = '\0';
        }
        if (std::strcmp(token, "merge") == 0) {
          readToken(r, token);
          rom.merge = token;
          token[0] = '\0';
        }
        if (std::strcmp(token, "size") == 0) {
          readToken(r, token);
          rom.size = token;
        }
        if (std::strcmp(token, "crc") == 0) {
          readToken(r, token);
          rom.crc = token;
        }
        readToken(r, token);
      }
      out.allRoms.push_back(rom);
      current.roms.push_back(rom);
      token[0] = '\0';
    }
    // Only the first character is tested, so a value starting with a parenthesis closes the block
    // too. A block still open at the end never becomes a game; its ROMs and disks remain in
    // allRoms and allDisks.
    if (token[0] == ')') {
      if (current.name == "neogeo") ++out.neogeoCount;
      out.games.push_back(std::move(current));
      current = RefGame();
    }
  }
  std::fclose(f);

  for (RefGame& game : out.games) {
    std::sort(game.roms.begin(), game.roms.end(), romOrderLess);
    std::sort(game.disks.begin(), game.disks.end(), diskOrderLess);
    // Joined after sorting, so the order of ROM lines in the file does not change the signature:
    // b2 and a1 give a1b2.
    std::string stream;
    for (const RefRom& rom : game.roms) stream += rom.crc;
    game.signature = referenceCrc32(stream);
  }
  // Stability keeps games of equal name in file order, and emplace below keeps the first of them.
  std::stable_sort(out.games.begin(), out.games.end(),
                   [](const RefGame& a, const RefGame& b) { return a.name < b.name; });
  std::map<std::string, size_t> firstByName;
  for (size_t i = 0; i < out.games.size(); ++i) firstByName.emplace(out.games[i].name, i);
  for (RefGame& game : out.games) {
    // Such a game takes its own description, even when an earlier game shares its name.
    if (game.parentName == game.name) {
      game.parentDescription = game.description;
      continue;
    }
    auto parent = firstByName.find(game.parentName);
    if (parent != firstByName.end()) game.parentDescription = out.games[parent->second].description;
  }
  return out;
}
