// What the XML fast path keeps of the elements it scans, the same as the
// expat reader (xml_reader.cc): the root (depth 1) must be <mame>,
// <datafile> or <softwarelist>; each <machine> or <game> at depth 2 is a
// game (name, cloneof; without a cloneof, the parent named by cloneofid
// and the ids, see clone_ids.h); inside one, each <rom> at depth 3 is a ROM (name,
// merge, size, crc, each whole), each <disk> at depth 3 a disk (name,
// sha1, merge), and the text directly inside a <description> at depth 3
// is its description, a later one replacing an earlier one. In a software
// list each <software> at depth 2 is a game, each named <rom> at depth 5
// inside a <part>/<dataarea> a ROM (name, size, crc, see
// software_values.h) and each <disk> at depth 5 inside a <part>/<diskarea>
// a disk (name, sha1), their merge names derived at the end
// (clone_merges.h). Kept
// values are decoded into the Dat's value blocks; one with a raw tab, CR
// or LF (which XML would make a space) makes the fast path give up. A
// large software list's game table and first value block are reserved at
// its root from the document's size, when it is known.
#ifndef ROMDELTA_LISTING_XML_XML_FAST_KEEP_H_
#define ROMDELTA_LISTING_XML_XML_FAST_KEEP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/dat/clone_ids.h"
#include "listing/dat/dat.h"
#include "listing/dat/rom_order.h"
#include "listing/dat/value_blocks.h"

// One attribute of a scanned tag, its value raw (between the quotes).
struct XmlAttribute {
  const char* name = nullptr;
  size_t nameSize = 0;
  const char* value = nullptr;
  size_t valueSize = 0;
  bool references = false;  // holds "&"
  bool blanks = false;      // holds a raw tab, CR or LF
};

enum class KeepResult { kOk, kQuit, kNoMemory };

struct FastKeep {
  Dat* dat = nullptr;
  ValueBlocks values;
  RomSortScratch scratch;
  CloneIds cloneIds;  // parents named by id (clone_ids.h)
  Game current;
  bool inGame = false;
  bool inDescription = false;
  bool softwareList = false;  // the root is <softwarelist>
  bool inPart = false;        // inside a software's <part>
  bool inDataArea = false;    // inside a <dataarea> of that part
  bool inDiskArea = false;    // inside a <diskarea> of that part
  uint64_t documentBytes = 0;  // the document's size when known, else 0
  std::string decoded;
};

// Empties the Dat and starts storing into its value blocks.
void beginKeep(FastKeep& k, Dat& dat, uint64_t documentBytes);

// A start tag at `depth` (the root is 1).
KeepResult keepStart(FastKeep& k, size_t depth, std::string_view name,
                     const std::vector<XmlAttribute>& attributes);

// The end of the element at `depth`. False when memory runs out.
bool keepEnd(FastKeep& k, size_t depth);

// Checked character data directly inside the element at `depth`; only a
// game's description keeps it, so the test is inline and the rest is not.
bool keepDescriptionText(FastKeep& k, const char* p, const char* end, bool references);
inline bool keepText(FastKeep& k, size_t depth, const char* p, const char* end, bool references) {
  return !k.inDescription || depth != 3 || keepDescriptionText(k, p, end, references);
}
// The same for text that plainText (xml_fast_text.h) has found plain: kept
// as it stands.
bool keepPlainDescriptionText(FastKeep& k, const char* p, const char* end);
inline bool keepPlainText(FastKeep& k, size_t depth, const char* p, const char* end) {
  return !k.inDescription || depth != 3 || keepPlainDescriptionText(k, p, end);
}

// Counts and indexes the Dat. False when memory runs out.
bool finishKeep(FastKeep& k);

// Releases the Dat's games, ROMs and values.
void releaseKeep(FastKeep& k);

#endif  // ROMDELTA_LISTING_XML_XML_FAST_KEEP_H_
