// The RomCenter DAT writer: a [CREDITS], [DAT] and [EMULATOR] header, then
// one line per ROM,
//   ¬parent¬parent description¬name¬description¬rom¬CRC¬size¬romof¬merge¬
// with 0xAC as the separator (the generated values are ASCII, so the text
// is Windows-1252 and UTF-8 alike): the games in [GAMES], the bios sets in
// [RESOURCES], each in file order, a game without ROMs as one line of empty
// ROM fields, and the disks in [DISKS]. CRCs are written in capitals, as
// many RomCenter DATs have them. The values are those the listinfo writer
// writes, so a reader of either builds the same games, ROMs and disks.
#include <string>
#include <unordered_map>

#include "gen_out.h"
#include "gen_write.h"

namespace {

const char kSep = '\xAC';

void field(std::string& out, const std::string& value) {
  out += value;
  out += kSep;
}

// The four fields that begin every line of the game.
std::string gameFields(const GenGame& g, const std::unordered_map<std::string, const GenGame*>& byName) {
  const std::string& parent = g.cloneof.empty() ? g.name : g.cloneof;
  const auto found = byName.find(parent);
  std::string out(1, kSep);
  field(out, parent);
  field(out, found != byName.end() ? found->second->description : std::string());
  field(out, g.name);
  field(out, g.description);
  return out;
}

void writeGame(Out& o, const GenGame& g, const std::string& head) {
  if (g.roms.empty()) {
    o.buf += head;
    o.buf += std::string(5, kSep);
    o.buf += "\r\n";
  }
  for (const GenRom& rom : g.roms) {
    o.buf += head;
    field(o.buf, rom.name);
    if (rom.status != ROM_NODUMP) put(o, "%08X", rom.crc);
    o.buf += kSep;
    put(o, "%u", rom.size);
    o.buf += kSep;
    field(o.buf, g.romof);
    field(o.buf, rom.merge);
    o.buf += "\r\n";
  }
}

}  // namespace

int writeRomCenter(FILE* file, const GenRelease& release) {
  Out o{file, {}};
  o.buf.reserve(kFlushAt + 4096);
  o.buf +=
      "[CREDITS]\r\nauthor=romdelta_gen\r\nversion=0.262\r\ncomment=generated\r\n"
      "[DAT]\r\nversion=2.50\r\nplugin=arcade.dll\r\nsplit=1\r\nmerge=0\r\n"
      "[EMULATOR]\r\nrefname=generated\r\nversion=0.262\r\n";
  std::unordered_map<std::string, const GenGame*> byName;
  for (const GenGame& g : release.games)
    if (!g.removed) byName.emplace(g.name, &g);
  for (const bool bios : {false, true}) {
    o.buf += bios ? "[RESOURCES]\r\n" : "[GAMES]\r\n";
    for (const GenGame& g : release.games) {
      if (g.removed || g.isBios != bios) continue;
      writeGame(o, g, gameFields(g, byName));
      if (o.buf.size() >= kFlushAt) flushOut(o);
    }
  }
  o.buf += "[DISKS]\r\n";
  for (const GenGame& g : release.games) {
    if (g.removed || !g.hasDisk) continue;
    GenRom disk;
    disk.crc = g.extrasSeed;
    char sha1[41];
    formatSha1(sha1, disk);
    o.buf += gameFields(g, byName);
    field(o.buf, g.name.substr(0, 8));
    field(o.buf, sha1);
    o.buf += kSep;
    field(o.buf, g.romof);
    o.buf += kSep;
    o.buf += "\r\n";
  }
  flushOut(o);
  return o.failed ? 1 : 0;
}
