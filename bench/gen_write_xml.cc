// The XML writer, in the form of MAME's -listxml: an XML declaration, a
// DOCTYPE with an internal subset, a <mame build=".."> root and one
// <machine> element per set, attributes in MAME's order (name, sourcefile,
// isbios, cloneof, romof; for a ROM name, merge, size, crc, sha1, status,
// region, offset). Text and attribute values escape &, <, > and " as
// entities. The values are those the listinfo writer writes.
#include <string>

#include "gen_extras.h"
#include "gen_out.h"
#include "gen_write.h"

namespace {

// The machine content model fixes the order of child elements that writeMachine and writeExtras
// follow, so a change there needs one here. The defaults declared here ("good" for a ROM's status,
// "no" for isbios and for a dipvalue's default) let the writers leave those attributes out.
const char kDoctype[] =
    "<!DOCTYPE mame [\n"
    "<!ELEMENT mame (machine+)>\n"
    "\t<!ATTLIST mame build CDATA #IMPLIED>\n"
    "\t<!ATTLIST mame debug (yes|no) \"no\">\n"
    "\t<!ATTLIST mame mkconfig CDATA #REQUIRED>\n"
    "\t<!ELEMENT machine (description, year?, manufacturer?, biosset*, rom*, disk*, "
    "device_ref*, sample*, chip*, display*, sound?, input?, dipswitch*, driver?)>\n"
    "\t\t<!ATTLIST machine name CDATA #REQUIRED>\n"
    "\t\t<!ATTLIST machine sourcefile CDATA #IMPLIED>\n"
    "\t\t<!ATTLIST machine isbios (yes|no) \"no\">\n"
    "\t\t<!ATTLIST machine cloneof CDATA #IMPLIED>\n"
    "\t\t<!ATTLIST machine romof CDATA #IMPLIED>\n"
    "\t\t<!ELEMENT description (#PCDATA)>\n"
    "\t\t<!ELEMENT year (#PCDATA)>\n"
    "\t\t<!ELEMENT manufacturer (#PCDATA)>\n"
    "\t\t<!ELEMENT rom EMPTY>\n"
    "\t\t\t<!ATTLIST rom name CDATA #REQUIRED>\n"
    "\t\t\t<!ATTLIST rom merge CDATA #IMPLIED>\n"
    "\t\t\t<!ATTLIST rom size CDATA #IMPLIED>\n"
    "\t\t\t<!ATTLIST rom crc CDATA #IMPLIED>\n"
    "\t\t\t<!ATTLIST rom sha1 CDATA #IMPLIED>\n"
    "\t\t\t<!ATTLIST rom status (baddump|nodump|good) \"good\">\n"
    "\t\t<!ELEMENT dipswitch (diplocation*, dipvalue*)>\n"
    "\t\t\t<!ATTLIST dipswitch name CDATA #REQUIRED>\n"
    "\t\t\t<!ELEMENT dipvalue EMPTY>\n"
    "\t\t\t\t<!ATTLIST dipvalue default (yes|no) \"no\">\n"
    "]>\n\n";

// Appends text with &, <, > and " as entities.
void appendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    // Each character is replaced once on its own, so text already holding "&lt;" comes out as
    // "&amp;lt;" and reads back unchanged. A single quote can pass as it is because attribute
    // values are delimited by double quotes.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

// The leading blank lets calls follow one another straight after the element name. The value goes
// directly into the buffer, not through put, so it is escaped and not cut at 1023 characters.
void attribute(Out& o, const char* key, const std::string& value) {
  o.buf += ' ';
  o.buf += key;
  o.buf += "=\"";
  appendEscaped(o.buf, value);
  o.buf += '"';
}

// Empty text still gives an opening and a closing tag.
void element(Out& o, const char* tag, const std::string& text) {
  put(o, "\t\t<%s>", tag);
  appendEscaped(o.buf, text);
  put(o, "</%s>\n", tag);
}

void writeRom(Out& o, const GenRom& rom) {
  o.buf += "\t\t<rom";
  attribute(o, "name", rom.name);
  if (!rom.merge.empty()) attribute(o, "merge", rom.merge);
  // A ROM without a dump has neither crc nor sha1, but keeps the merge name written above.
  if (rom.status == ROM_NODUMP) {
    put(o, " size=\"%u\" status=\"nodump\" region=\"%s\" offset=\"%x\"/>\n", rom.size,
        kRegionNames[rom.region], rom.offset);
    return;
  }
  char sha1[41];
  formatSha1(sha1, rom);
  // The CRC is padded to eight digits, 0x1a2b giving 00001a2b, while the offset is bare
  // hexadecimal, 4096 giving 1000. A bad dump keeps its hashes.
  put(o, " size=\"%u\" crc=\"%08x\" sha1=\"%s\"%s region=\"%s\" offset=\"%x\"/>\n", rom.size,
      rom.crc, sha1, rom.status == ROM_BADDUMP ? " status=\"baddump\"" : "",
      kRegionNames[rom.region], rom.offset);
}

void writeExtras(Out& o, const GenGame& g) {
  const GenExtras x = makeExtras(g.extrasSeed);
  if (g.hasDisk) {
    // This ROM exists only to feed formatSha1; the listinfo writer seeds it the same way, so both
    // files show the same digits.
    GenRom disk;
    disk.crc = g.extrasSeed;
    char sha1[41];
    formatSha1(sha1, disk);
    put(o, "\t\t<disk name=\"%.8s\" sha1=\"%s\" region=\"ide:0:hdd\" index=\"0\" writable=\"no\"/>\n",
        g.name.c_str(), sha1);
  }
  for (int i = 0; i < x.chipCount; ++i)
    put(o, "\t\t<chip type=\"%s\" tag=\"%s\" name=\"%s\" clock=\"%u\"/>\n", x.chips[i].type,
        x.chips[i].tag, x.chips[i].name, x.chips[i].clock);
  // Width and height stay unswapped and rotate carries the orientation. For 320 by 224 with rotate
  // set, the listinfo writer gives x 224 and y 320 instead.
  put(o, "\t\t<display tag=\"screen\" type=\"%s\" rotate=\"%d\" width=\"%d\" height=\"%d\" refresh=\"%s\" />\n",
      x.vectorScreen ? "vector" : "raster", x.rotate, x.width, x.height, x.refresh);
  put(o, "\t\t<sound channels=\"%d\"/>\n", x.channels);
  put(o, "\t\t<input players=\"%d\" coins=\"%d\">\n", x.players, x.coins);
  for (int p = 1; p <= x.players; ++p)
    put(o, "\t\t\t<control type=\"%s\" player=\"%d\" buttons=\"%d\" ways=\"%d\"/>\n", x.control, p,
        x.buttons, x.ways);
  o.buf += "\t\t</input>\n";
  for (int i = 0; i < x.dipCount; ++i) {
    const GenDip& d = x.dips[i];
    // The mask has one bit per entry: four entries give 15. put does not escape, so the names in
    // the dip tables must hold no markup characters.
    put(o, "\t\t<dipswitch name=\"%s\" tag=\"DSW%d\" mask=\"%d\">\n", d.kind->name, d.bank,
        (1 << d.kind->entryCount) - 1);
    // The switch number cycles from 1 to 4, so the fifth dip switch gets 1 again.
    put(o, "\t\t\t<diplocation name=\"SW%d\" number=\"%d\"/>\n", d.bank, 1 + i % 4);
    for (int e = 0; e < d.kind->entryCount; ++e)
      put(o, "\t\t\t<dipvalue name=\"%s\" value=\"%d\"%s/>\n", d.kind->entries[e], e,
          e == d.defaultEntry ? " default=\"yes\"" : "");
    o.buf += "\t\t</dipswitch>\n";
  }
  // driverStatus indexes kStatusWords and must stay within 0 to 2, the range newGame draws.
  put(o, "\t\t<driver status=\"%s\" emulation=\"%s\" savestate=\"%s\"/>\n",
      kStatusWords[g.driverStatus], kStatusWords[g.driverStatus],
      g.driverStatus ? "unsupported" : "supported");
}

void writeMachine(Out& o, const GenGame& g) {
  o.buf += "\t<machine";
  attribute(o, "name", g.name);
  attribute(o, "sourcefile", g.sourcefile);
  if (g.isBios) o.buf += " isbios=\"yes\"";
  if (!g.cloneof.empty()) attribute(o, "cloneof", g.cloneof);
  if (!g.romof.empty()) attribute(o, "romof", g.romof);
  o.buf += ">\n";
  element(o, "description", g.description);
  element(o, "year", g.year);
  element(o, "manufacturer", g.manufacturer);
  for (const GenRom& rom : g.roms) writeRom(o, rom);
  writeExtras(o, g);
  o.buf += "\t</machine>\n";
}

}  // namespace

int writeXml(FILE* file, const GenRelease& release, const char* build) {
  Out o{file, {}};
  o.buf.reserve(kFlushAt + 4096);
  o.buf += "<?xml version=\"1.0\"?>\n";
  o.buf += kDoctype;
  o.buf += "<mame";
  // build becomes a std::string here, so it must not be null.
  attribute(o, "build", build);
  o.buf += " debug=\"no\" mkconfig=\"10\">\n";
  for (const GenGame& g : release.games) {
    if (g.removed) continue;
    writeMachine(o, g);
    // The size is checked only between machines, so the buffer can pass kFlushAt by one whole
    // machine.
    if (o.buf.size() >= kFlushAt) flushOut(o);
  }
  o.buf += "</mame>\n";
  flushOut(o);
  // A failed flush leaves the flag set while later games are still written. The file stays open,
  // and stdio may still hold bytes the caller has to flush.
  return o.failed ? 1 : 0;
}
