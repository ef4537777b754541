// The XML reader: one streaming pass with expat, no document tree. (The
// fast path in front of it, xml_fast_scan.cc, mirrors what this file
// keeps; a change here must be made there too.)
//
// The reader follows the element depth. The root (depth 1) must be <mame>,
// <datafile> or <softwarelist>. Below <mame> or <datafile> (depth 2) each
// <machine> or <game> element is one game: its name attribute is the name,
// its cloneof attribute the parent name (the game's own name when absent);
// without a cloneof, a cloneofid attribute names the parent by the id
// attribute of another game, settled once the document is read
// (listing/dat/clone_ids.h); its romof attribute the set it takes ROMs
// from, isbios="yes" and isdevice="yes" mark a BIOS set and a device.
// Below a game (depth 3) each <device_ref> names a device the game uses
// (its name attribute, in document order), each <rom> element is one ROM, taking its name,
// merge, size and crc attributes (each whole), each empty when absent, and
// each <disk> element one disk, taking its name, sha1 and merge attributes
// likewise; the text directly inside <description> is the description (a
// later one replaces an earlier one). Every other element, with all it
// holds (the header, samples, chips, inputs, ...), and
// every other attribute are passed over.
//
// A software list is read alike, one game per <software> at depth 2
// (name, cloneof, description), its ROMs deeper: each <rom> with a name
// attribute at depth 5 inside a <dataarea> (depth 4) inside a <part>
// (depth 3), taking its name, size and crc, the CRC lower-cased and a
// hexadecimal size in decimal (software_values.h), and its disks: each
// <disk> at depth 5 inside a <diskarea> (depth 4) inside a <part>, taking
// its name and sha1; a <rom> without a name (a load flag entry) and every
// other element are passed over, and so is a merge attribute: the merge
// names are derived (by CRC for ROMs, by SHA1 for disks) once the whole
// list is read (clone_merges.h), so the games are closed then rather than
// at their end tags. Expat decodes entities and character references; external
// entities and DTD subsets are never read, and a kept value that would
// lose an entity reference because of that makes the listing fail (see
// xml_entity_guard.h).
//
// The values are copied, decoded, into the Dat's value blocks, which never
// move, and the Game and Rom views point there; a merge name equal to the
// ROM's name shares its bytes. At the end tag of a game, closeGame settles
// its ROM order and signature and the game is appended, so the games stand
// in document order and each game's ROMs form one run; after the document
// indexDat builds the indices, exactly as after a listinfo file.
//
// The callbacks do little: a depth count, a few name comparisons on the
// elements that matter, and a text handler that is installed only inside a
// description, so expat reports no other text. Nothing in a callback
// throws: a lack of memory stops the parser and is reported as such.
#include "listing/xml/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "listing/dat/clone_ids.h"
#include "listing/dat/dat_index.h"
#include "listing/xml/software_values.h"
#include "listing/dat/value_blocks.h"
#include "listing/xml/xml_encoding.h"
#include "listing/xml/xml_entity_guard.h"
#include "listing/xml/xml_fast_scan.h"
#include "listing/xml/xml_source.h"
#include "system/system.h"

namespace {

// The size of the next chunk handed to the parser, once `fed` bytes have
// been. The parser scans a token that is not yet complete again from its
// start with every chunk, so with chunks of one size a single long token
// (a comment or an attribute of many megabytes) would cost the square of
// its length. Chunks that grow with what has been fed (a quarter of it)
// make that a geometric sum: at most five scans of the document, while a
// chunk stays a quarter of the document at most.
size_t chunkBytesAfter(size_t fed, const XmlChunkSizes& sizes) {
  return std::clamp(fed / 4, sizes.expatChunk, sizes.expatMaxChunk);
}

const char kWrongRoot[] = "the root element is not <mame>, <datafile> or <softwarelist>";
const char kNoMemory[] = "out of memory";
const char kUndefinedEntity[] = "undefined entity";

struct XmlReader {
  explicit XmlReader(Dat& target) : dat(target) {}

  Dat& dat;
  XML_Parser parser = nullptr;
  ValueBlocks values;
  RomSortScratch scratch;
  CloneIds cloneIds;  // parents named by id (clone_ids.h)
  Game current;
  long depth = 0;
  bool inGame = false;
  bool inDescription = false;
  bool softwareList = false;  // the root is <softwarelist>
  bool inPart = false;        // inside a software's <part>
  bool inDataArea = false;    // inside a <dataarea> of that part
  bool inDiskArea = false;    // inside a <diskarea> of that part
  const char* stopReason = nullptr;  // why a callback stopped the parser
  long stopLine = 0;
  XmlEntityGuard entities;
  XmlEncoding encoding = XmlEncoding::kUtf8;
  std::string utf8Tag;  // a UTF-16 start tag in UTF-8, for the entity guard
};

bool is(const XML_Char* text, const char* literal) { return std::strcmp(text, literal) == 0; }

void stopParser(XmlReader& r, const char* reason) {
  if (r.stopReason) return;
  r.stopReason = reason;
  r.stopLine = static_cast<long>(XML_GetCurrentLineNumber(r.parser));
  XML_StopParser(r.parser, XML_FALSE);
}

void store(XmlReader& r, const XML_Char* value, size_t size, std::string_view& field) {
  if (!storeValue(r.values, value, size, field)) stopParser(r, kNoMemory);
}

// Stores a value, sharing the bytes of `other` when the two are equal.
void storeShared(XmlReader& r, const XML_Char* value, std::string_view other,
                 std::string_view& field) {
  std::string_view text(value);
  if (!other.empty() && text == other)
    field = other;
  else
    store(r, value, text.size(), field);
}

void startGame(XmlReader& r, const XML_Char** atts) {
  r.inGame = true;
  r.current = Game();
  r.current.firstRom = static_cast<uint32_t>(r.dat.roms.size());
  r.current.firstDisk = static_cast<uint32_t>(r.dat.disks.size());
  bool hasParent = false;
  bool hasParentId = false;
  std::string_view parentId;
  for (; *atts; atts += 2) {
    if (is(atts[0], "name")) {
      store(r, atts[1], std::strlen(atts[1]), r.current.name);
    } else if (is(atts[0], "cloneof")) {
      store(r, atts[1], std::strlen(atts[1]), r.current.parentName);
      hasParent = true;
    } else if (r.softwareList) {
      continue;
    } else if (is(atts[0], "id")) {
      std::string_view id;
      store(r, atts[1], std::strlen(atts[1]), id);
      if (!noteGameId(r.cloneIds, id, static_cast<uint32_t>(r.dat.games.size()))) stopParser(r, kNoMemory);
    } else if (is(atts[0], "cloneofid")) {
      store(r, atts[1], std::strlen(atts[1]), parentId);
      hasParentId = true;
    } else if (is(atts[0], "romof")) {
      storeShared(r, atts[1], r.current.parentName, r.current.romofName);
    } else if (is(atts[0], "isbios")) {
      if (is(atts[1], "yes")) r.current.flags |= GAME_BIOS;
    } else if (is(atts[0], "isdevice")) {
      if (is(atts[1], "yes")) r.current.flags |= GAME_DEVICE;
    }
  }
  if (!hasParent && hasParentId) {
    r.current.parentName = parentId;
    markParentById(r.cloneIds, r.current);
  } else if (!hasParent) {
    r.current.parentName = r.current.name;
  }
}

void readDeviceRef(XmlReader& r, const XML_Char** atts) {
  for (; *atts; atts += 2) {
    if (!is(atts[0], "name")) continue;
    std::string_view name;
    store(r, atts[1], std::strlen(atts[1]), name);
    if (!addDeviceRef(r.dat, r.current, name)) stopParser(r, kNoMemory);
    return;
  }
}

void endGame(XmlReader& r) {
  r.inGame = false;
  r.inPart = r.inDataArea = r.inDiskArea = false;
  // The counts line leaves out the arcade Neo Geo BIOS set; a software of
  // that name is an ordinary one.
  if (!r.softwareList && r.current.name == "neogeo") ++r.dat.neogeoCount;
  try {
    if (!r.softwareList) closeGame(r.dat, r.current, r.scratch);
    r.dat.games.push_back(r.current);
  } catch (const std::bad_alloc&) {
    stopParser(r, kNoMemory);
  }
}

void readRom(XmlReader& r, const XML_Char** atts) {
  Rom rom;
  for (; *atts; atts += 2) {
    const XML_Char* key = atts[0];
    const XML_Char* value = atts[1];
    switch (key[0]) {
      case 'n':
        if (is(key, "name")) storeShared(r, value, rom.merge, rom.name);
        break;
      case 'm':
        if (is(key, "merge")) storeShared(r, value, rom.name, rom.merge);
        break;
      case 's':
        if (is(key, "size")) store(r, value, std::strlen(value), rom.size);
        break;
      case 'c':
        if (is(key, "crc")) store(r, value, std::strlen(value), rom.crc);
        break;
      default:
        break;
    }
  }
  if (!addRom(r.dat, r.current, rom)) stopParser(r, kNoMemory);
}

// A <disk>: its name, sha1 and merge attributes; in a software list, whose
// merge names are derived, its merge attribute is passed over.
void readDisk(XmlReader& r, const XML_Char** atts) {
  Disk disk;
  for (; *atts; atts += 2) {
    const XML_Char* key = atts[0];
    const XML_Char* value = atts[1];
    if (is(key, "name"))
      storeShared(r, value, disk.merge, disk.name);
    else if (is(key, "merge") && !r.softwareList)
      storeShared(r, value, disk.name, disk.merge);
    else if (is(key, "sha1"))
      store(r, value, std::strlen(value), disk.sha1);
  }
  if (!addDisk(r.dat, r.current, disk)) stopParser(r, kNoMemory);
}

// A <rom> of a software list: a ROM only when it has a name.
void readSoftwareRom(XmlReader& r, const XML_Char** atts) {
  Rom rom;
  bool named = false;
  for (; *atts; atts += 2) {
    const XML_Char* key = atts[0];
    const std::string_view value(atts[1]);
    bool stored = true;
    if (is(key, "name")) {
      named = true;
      stored = storeValue(r.values, value.data(), value.size(), rom.name);
    } else if (is(key, "size")) {
      stored = storeSoftwareSize(r.values, value, rom.size);
    } else if (is(key, "crc")) {
      stored = storeSoftwareCrc(r.values, value, rom.crc);
    }
    if (!stored) {
      stopParser(r, kNoMemory);
      return;
    }
  }
  if (!named) return;
  if (!addRom(r.dat, r.current, rom)) stopParser(r, kNoMemory);
}

void XMLCALL onDescriptionText(void* data, const XML_Char* text, int size) {
  XmlReader& r = *static_cast<XmlReader*>(data);
  if (r.depth != 3) return;  // text of an element inside the description
  if (!appendToValue(r.values, text, static_cast<size_t>(size))) stopParser(r, kNoMemory);
}

void startDescription(XmlReader& r) {
  r.inDescription = true;
  openValue(r.values);
  XML_SetCharacterDataHandler(r.parser, onDescriptionText);
}

void endDescription(XmlReader& r) {
  r.inDescription = false;
  r.current.description = closeValue(r.values);
  XML_SetCharacterDataHandler(r.parser, nullptr);
}

// Whether the start tag being reported loses an entity reference (see
// xml_entity_guard.h); stops the parser if so.
bool losesEntity(XmlReader& r) {
  if (!r.entities.active) return false;
  int offset = 0, size = 0;
  const char* buffer = XML_GetInputContext(r.parser, &offset, &size);
  int count = XML_GetCurrentByteCount(r.parser);
  if (!buffer || count <= 0 || offset < 0 || count > size - offset) return false;
  std::string_view tag(buffer + offset, static_cast<size_t>(count));
  if (r.encoding != XmlEncoding::kUtf8) {
    try {
      r.utf8Tag.clear();
      appendUtf8OfUtf16(r.utf8Tag, tag, r.encoding == XmlEncoding::kUtf16BE);
    } catch (const std::bad_alloc&) {
      stopParser(r, kNoMemory);
      return true;
    }
    tag = r.utf8Tag;
  }
  if (!hasUndeclaredEntity(r.entities, tag)) return false;
  stopParser(r, kUndefinedEntity);
  return true;
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** atts) {
  XmlReader& r = *static_cast<XmlReader*>(data);
  long depth = ++r.depth;
  if (depth == 3) {
    if (!r.inGame) return;
    if (is(name, "rom") && !r.softwareList) {
      if (!losesEntity(r)) readRom(r, atts);
    } else if (is(name, "disk") && !r.softwareList) {
      if (!losesEntity(r)) readDisk(r, atts);
    } else if (is(name, "device_ref") && !r.softwareList) {
      if (!losesEntity(r)) readDeviceRef(r, atts);
    } else if (is(name, "description")) {
      startDescription(r);
    } else if (is(name, "part") && r.softwareList) {
      r.inPart = true;
    }
  } else if (depth == 5) {
    if (r.inDataArea && is(name, "rom") && !losesEntity(r)) readSoftwareRom(r, atts);
    if (r.inDiskArea && is(name, "disk") && !losesEntity(r)) readDisk(r, atts);
  } else if (depth == 4) {
    if (r.inPart && is(name, "dataarea")) r.inDataArea = true;
    if (r.inPart && is(name, "diskarea")) r.inDiskArea = true;
  } else if (depth == 2) {
    if (r.softwareList ? is(name, "software") : (is(name, "machine") || is(name, "game"))) {
      if (!losesEntity(r)) startGame(r, atts);
    }
  } else if (depth == 1) {
    r.softwareList = is(name, "softwarelist");
    if (!r.softwareList && !is(name, "mame") && !is(name, "datafile")) stopParser(r, kWrongRoot);
  }
}

void XMLCALL onEnd(void* data, const XML_Char*) {
  XmlReader& r = *static_cast<XmlReader*>(data);
  long depth = r.depth--;
  if (depth == 3) {
    if (r.inDescription) endDescription(r);
    r.inPart = false;
  } else if (depth == 4) {
    r.inDataArea = r.inDiskArea = false;
  } else if (depth == 2) {
    if (r.inGame) endGame(r);
  }
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char* systemId, const XML_Char*,
                       int) {
  if (systemId) static_cast<XmlReader*>(data)->entities.active = true;
}

void XMLCALL onEntityDeclaration(void* data, const XML_Char* name, int isParameter,
                                 const XML_Char*, int, const XML_Char*, const XML_Char*,
                                 const XML_Char*, const XML_Char*) {
  XmlReader& r = *static_cast<XmlReader*>(data);
  if (isParameter) return;
  try {
    r.entities.declared.emplace(name);
  } catch (const std::bad_alloc&) {
    stopParser(r, kNoMemory);
  }
}

// A reference in text to an entity the parser cannot expand: lost text
// when it stands in a description.
void XMLCALL onSkippedEntity(void* data, const XML_Char*, int isParameter) {
  XmlReader& r = *static_cast<XmlReader*>(data);
  if (!isParameter && r.inDescription && r.depth == 3) stopParser(r, kUndefinedEntity);
}

// External entities are never read: a reference to one inside a
// description is an error, elsewhere it is passed over.
int XMLCALL onExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                             const XML_Char*, const XML_Char*) {
  XmlReader& r = *static_cast<XmlReader*>(XML_GetUserData(parser));
  return r.inDescription && r.depth == 3 ? XML_STATUS_ERROR : XML_STATUS_OK;
}

// One XML parse into a Dat: the reader, its parser and the line count of
// the blanks that were not handed to the parser.
struct XmlParse {
  XmlReader reader;
  long skippedLines = 0;
  bool failed = false;
  XmlError error;

  explicit XmlParse(Dat& dat) : reader(dat) {}
  ~XmlParse() {
    if (reader.parser) XML_ParserFree(reader.parser);
  }
  XmlParse(const XmlParse&) = delete;
  XmlParse& operator=(const XmlParse&) = delete;
};

void failNoMemory(XmlParse& p) {
  p.failed = true;
  p.error.line = 0;
  p.error.message = kNoMemory;
  p.error.noMemory = true;
}

// Takes the state of the parser after it returned an error.
void failFromParser(XmlParse& p) {
  XmlReader& r = p.reader;
  XML_Error code = XML_GetErrorCode(r.parser);
  if (r.stopReason == kNoMemory || code == XML_ERROR_NO_MEMORY) {
    failNoMemory(p);
    return;
  }
  p.failed = true;
  if (r.stopReason) {
    p.error.line = r.stopLine + p.skippedLines;
    p.error.message = r.stopReason;
  } else {
    p.error.line = static_cast<long>(XML_GetCurrentLineNumber(r.parser)) + p.skippedLines;
    p.error.message = XML_ErrorString(code);
  }
}

// Empties the Dat, makes the parser and hands it the document's first
// bytes (from `start`, byte-order mark and blanks left out). A UTF-16
// document is read as the encoding told, whatever it declares.
bool beginParse(XmlParse& p, std::string_view start, bool final, const XmlChunkSizes& sizes) {
  XmlReader& r = p.reader;
  Dat& dat = r.dat;
  dat.games.clear();
  dat.roms.clear();
  dat.disks.clear();
  dat.deviceRefNames.clear();
  dat.deviceRefs.clear();
  dat.neogeoCount = 0;
  r.values.blocks = &dat.valueBlocks;
  const XmlEncoding encoding = encodingOf(start);
  r.encoding = encoding;
  r.parser = XML_ParserCreate(encoding == XmlEncoding::kUtf16LE   ? "UTF-16LE"
                              : encoding == XmlEncoding::kUtf16BE ? "UTF-16BE"
                                                                  : nullptr);
  if (!r.parser) {
    failNoMemory(p);
    return false;
  }
  XML_SetUserData(r.parser, &r);
  XML_SetElementHandler(r.parser, onStart, onEnd);
  XML_SetStartDoctypeDeclHandler(r.parser, onDoctype);
  XML_SetEntityDeclHandler(r.parser, onEntityDeclaration);
  XML_SetSkippedEntityHandler(r.parser, onSkippedEntity);
  XML_SetExternalEntityRefHandler(r.parser, onExternalEntity);
  size_t offset = documentStart(start, encoding, p.skippedLines);
  std::string_view rest = start.substr(offset);
  // The parser takes int lengths; a text in memory is handed over in chunks.
  size_t fed = 0;
  do {
    size_t size = std::min(rest.size(), chunkBytesAfter(fed, sizes));
    fed += size;
    bool last = final && size == rest.size();
    if (XML_Parse(r.parser, rest.data(), static_cast<int>(size), last) != XML_STATUS_OK) {
      failFromParser(p);
      return false;
    }
    rest.remove_prefix(size);
  } while (!rest.empty());
  return true;
}

// Counts and indexes the Dat once the whole document has been parsed.
bool finishParse(XmlParse& p) {
  Dat& dat = p.reader.dat;
  dat.gameCount = static_cast<int64_t>(dat.games.size());
  dat.romCount = static_cast<int64_t>(dat.roms.size());
  try {
    if (p.reader.softwareList) {
      indexDatDerivingMerges(dat, p.reader.scratch);
    } else {
      resolveCloneIds(dat, p.reader.cloneIds);
      indexDat(dat);
    }
  } catch (const std::bad_alloc&) {
    failNoMemory(p);
    return false;
  }
  return true;
}

}  // namespace

int parseXmlListing(Dat& dat, std::string_view text, XmlError& error,
                    const XmlChunkSizes& sizes) {
  if (encodingOf(text) != XmlEncoding::kUtf8) return parseXmlListingExpat(dat, text, error, sizes);
  XmlSource source;
  source.memory = text;
  switch (scanXmlFast(dat, source, sizes.fastBuffer)) {
    case FastScanResult::kDone:
      return 0;
    case FastScanResult::kGiveUp:
      break;
    case FastScanResult::kNoMemory:
    case FastScanResult::kReadError:
      error = XmlError();
      error.message = kNoMemory;
      error.noMemory = true;
      freeDat(dat);
      return 1;
  }
  return parseXmlListingExpat(dat, text, error, sizes);
}

int parseXmlListingExpat(Dat& dat, std::string_view text, XmlError& error,
                         const XmlChunkSizes& sizes) {
  XmlParse p(dat);
  if (beginParse(p, text, true, sizes) && finishParse(p)) return 0;
  error = p.error;
  freeDat(dat);
  return 1;
}

int readXmlSource(Dat& dat, ByteSource& source, std::string_view start, XmlError& error,
                  const XmlChunkSizes& sizes) {
  bool readError = false;
  FastScanResult fast = FastScanResult::kGiveUp;
  if (sourceRereadable(source) && encodingOf(start) == XmlEncoding::kUtf8) {
    fast = scanXmlFast(dat, source, sizes.fastBuffer);
    if (fast == FastScanResult::kDone) return 0;
    // Giving up: expat reads the document again from where `start` ended.
    if (fast == FastScanResult::kGiveUp && !seekSource(source, start.size())) readError = true;
  }
  XmlParse p(dat);
  if (fast == FastScanResult::kReadError) {
    readError = true;
  } else if (fast == FastScanResult::kNoMemory) {
    failNoMemory(p);
  } else if (!readError && beginParse(p, start, false, sizes)) {
    size_t fed = start.size();
    for (;;) {
      const size_t chunk = chunkBytesAfter(fed, sizes);
      void* buffer = XML_GetBuffer(p.reader.parser, static_cast<int>(chunk));
      if (!buffer) {
        failNoMemory(p);
        break;
      }
      size_t got = readSource(source, static_cast<char*>(buffer), chunk, readError);
      if (readError) break;
      fed += got;
      bool final = got < chunk;
      if (XML_ParseBuffer(p.reader.parser, static_cast<int>(got), final) != XML_STATUS_OK) {
        failFromParser(p);
        break;
      }
      if (final) break;
    }
  }
  if (!readError && !p.failed && finishParse(p)) return 0;
  freeDat(dat);
  if (readError) {
    error = XmlError();
    error.readError = true;
  } else {
    error = p.error;
  }
  return 1;
}

int readXmlListing(Dat& dat, FILE* f, bool rereadable, std::string_view start, XmlError& error,
                   const XmlChunkSizes& sizes) {
  ByteSource source;
  fileSource(source, f, rereadable, start.size());
  return readXmlSource(dat, source, start, error, sizes);
}
