// The listinfo writer: one "game (" block per set ("resource (" for a bios
// set), a blank line between blocks, tab-indented statements in the order
// MAME wrote them (name, description, year, manufacturer, cloneof, romof,
// ROMs, disks, chips, video, sound, input, dip switches, driver). Values
// with blanks are double-quoted; generated values hold no double quote and
// every line stays far below 1023 characters, so a reader of the format
// sees each value whole.
//
// The plain form (writeListinfoPlain) holds what a RomCenter DAT holds and
// no more: each game's name, description, cloneof and romof, its ROMs'
// names, merge names, sizes and CRCs (none for a ROM not dumped), and its
// disks' names and SHA1s; no year, maker, SHA1 of a ROM, region, offset,
// flags or machine details.
#include <string>

#include "gen_extras.h"
#include "gen_out.h"
#include "gen_write.h"

const char* const kStatusWords[] = {"good", "imperfect", "preliminary"};

namespace {

void writeRom(Out& o, const GenRom& rom) {
  o.buf += "\trom ( name ";
  o.buf += rom.name;
  if (!rom.merge.empty()) {
    o.buf += " merge ";
    o.buf += rom.merge;
  }
  if (rom.status == ROM_NODUMP) {
    put(o, " size %u flags nodump region %s offset %x )\n", rom.size, kRegionNames[rom.region],
        rom.offset);
    return;
  }
  char sha1[41];
  formatSha1(sha1, rom);
  put(o, " size %u crc %08x sha1 %s%s region %s offset %x )\n", rom.size, rom.crc, sha1,
      rom.status == ROM_BADDUMP ? " flags baddump" : "", kRegionNames[rom.region], rom.offset);
}

void writeExtras(Out& o, const GenGame& g) {
  const GenExtras x = makeExtras(g.extrasSeed);
  if (g.hasDisk) {
    GenRom disk;
    disk.crc = g.extrasSeed;
    char sha1[41];
    formatSha1(sha1, disk);
    put(o, "\tdisk ( name %.8s sha1 %s region ide:0:hdd index 0 )\n", g.name.c_str(), sha1);
  }
  for (int i = 0; i < x.chipCount; ++i)
    put(o, "\tchip ( type %s name \"%s\" clock %u )\n", x.chips[i].type, x.chips[i].name,
        x.chips[i].clock);
  put(o, "\tvideo ( screen %s orientation %s x %d y %d aspectx %d aspecty %d freq %s )\n",
      x.vectorScreen ? "vector" : "raster", x.rotate ? "vertical" : "horizontal",
      x.rotate ? x.height : x.width, x.rotate ? x.width : x.height, x.rotate ? 3 : 4,
      x.rotate ? 4 : 3, x.refresh);
  put(o, "\tsound ( channels %d )\n", x.channels);
  put(o, "\tinput ( players %d control %s%s buttons %d coins %d )\n", x.players, x.control,
      x.ways == 8 ? "8way" : "4way", x.buttons, x.coins);
  for (int i = 0; i < x.dipCount; ++i) {
    const GenDip& d = x.dips[i];
    o.buf += "\tdipswitch ( name \"";
    o.buf += d.kind->name;
    o.buf += '"';
    for (int e = 0; e < d.kind->entryCount; ++e) put(o, " entry \"%s\"", d.kind->entries[e]);
    put(o, " default \"%s\" )\n", d.kind->entries[d.defaultEntry]);
  }
  put(o, "\tdriver ( status %s emulation %s color good sound %s graphic good savestate %s palettesize %d )\n",
      kStatusWords[g.driverStatus], kStatusWords[g.driverStatus],
      kStatusWords[g.driverStatus ? 1 : 0], g.driverStatus ? "unsupported" : "supported",
      256 << (g.extrasSeed % 5));
}

void writeGame(Out& o, const GenGame& g) {
  o.buf += g.isBios ? "resource (\n\tname " : "game (\n\tname ";
  o.buf += g.name;
  put(o, "\n\tdescription \"%s\"\n", g.description.c_str());
  put(o, "\tyear %s\n\tmanufacturer \"%s\"\n", g.year.c_str(), g.manufacturer.c_str());
  if (!g.cloneof.empty()) put(o, "\tcloneof %s\n", g.cloneof.c_str());
  if (!g.romof.empty()) put(o, "\tromof %s\n", g.romof.c_str());
  for (const GenRom& rom : g.roms) writeRom(o, rom);
  writeExtras(o, g);
  o.buf += ")\n\n";
}

void writePlainGame(Out& o, const GenGame& g) {
  o.buf += g.isBios ? "resource (\n\tname " : "game (\n\tname ";
  o.buf += g.name;
  put(o, "\n\tdescription \"%s\"\n", g.description.c_str());
  if (!g.cloneof.empty()) put(o, "\tcloneof %s\n", g.cloneof.c_str());
  if (!g.romof.empty()) put(o, "\tromof %s\n", g.romof.c_str());
  for (const GenRom& rom : g.roms) {
    o.buf += "\trom ( name ";
    o.buf += rom.name;
    if (!rom.merge.empty()) {
      o.buf += " merge ";
      o.buf += rom.merge;
    }
    if (rom.status == ROM_NODUMP)
      put(o, " size %u )\n", rom.size);
    else
      put(o, " size %u crc %08x )\n", rom.size, rom.crc);
  }
  if (g.hasDisk) {
    GenRom disk;
    disk.crc = g.extrasSeed;
    char sha1[41];
    formatSha1(sha1, disk);
    put(o, "\tdisk ( name %.8s sha1 %s )\n", g.name.c_str(), sha1);
  }
  o.buf += ")\n\n";
}

int writeGames(FILE* file, const GenRelease& release, void (*writeOne)(Out&, const GenGame&)) {
  Out o{file, {}};
  o.buf.reserve(kFlushAt + 4096);
  for (const GenGame& g : release.games) {
    if (g.removed) continue;
    writeOne(o, g);
    if (o.buf.size() >= kFlushAt) flushOut(o);
  }
  flushOut(o);
  return o.failed ? 1 : 0;
}

}  // namespace

void formatSha1(char out[41], const GenRom& rom) {
  Random r = forkRandom((static_cast<uint64_t>(rom.crc) << 32) | rom.sha1Salt, 3);
  static const char kHex[] = "0123456789abcdef";
  uint64_t bits = 0;
  for (int i = 0; i < 40; ++i) {
    if (i % 16 == 0) bits = nextRandom(r);
    out[i] = kHex[bits & 15];
    bits >>= 4;
  }
  out[40] = '\0';
}

int writeListinfo(FILE* file, const GenRelease& release) { return writeGames(file, release, writeGame); }

int writeListinfoPlain(FILE* file, const GenRelease& release) { return writeGames(file, release, writePlainGame); }
