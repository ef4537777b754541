// See xml_fast_keep.h. The branches follow onStart and onEnd of the expat
// reader one for one, so that both build the same Dat.
#include "listing/xml/xml_fast_keep.h"

#include <cstring>
#include <new>

#include "listing/dat/clone_ids.h"
#include "listing/dat/dat_index.h"
#include "listing/dat/large_memory.h"
#include "listing/xml/software_values.h"
#include "listing/xml/xml_fast_text.h"

namespace {


// The attribute name is a pointer with a length, so the lengths are compared first: memcmp then
// stays within both texts, and "names" does not pass for "name".
bool nameIs(const XmlAttribute& a, const char* literal) {
  return a.nameSize == std::strlen(literal) && std::memcmp(a.name, literal, a.nameSize) == 0;
}

// The decoded value of a kept attribute, or kQuit for one XML would
// normalize.
KeepResult valueOf(FastKeep& k, const XmlAttribute& a, std::string_view& text) {
  if (a.blanks) return KeepResult::kQuit;
  if (!a.references) {
    // Without references the view is of the attribute's own bytes, and nothing is copied yet.
    text = {a.value, a.valueSize};
    return KeepResult::kOk;
  }
  try {
    decodeValue(a.value, a.value + a.valueSize, k.decoded);
  } catch (const std::bad_alloc&) {
    return KeepResult::kNoMemory;
  }
  // This view is of k.decoded, which the next value with references is decoded into, so a caller
  // must copy the text before it calls valueOf again.
  text = k.decoded;
  return KeepResult::kOk;
}

// Stores a kept value, sharing the bytes of `other`
// when the two are equal.
KeepResult store(FastKeep& k, const XmlAttribute& a, std::string_view& field,
                 std::string_view other = {}) {
  std::string_view text;
  KeepResult r = valueOf(k, a, text);
  if (r != KeepResult::kOk) return r;
  // A ROM or disk passes its name and merge to each other, so whichever attribute comes second
  // finds the first: name="a.bin" merge="a.bin" takes five bytes in the blocks, not ten.
  if (!other.empty() && text == other) {
    field = other;
    return KeepResult::kOk;
  }
  return storeValue(k.values, text.data(), text.size(), field) ? KeepResult::kOk
                                                                : KeepResult::kNoMemory;
}

KeepResult startGame(FastKeep& k, const std::vector<XmlAttribute>& attributes) {
  k.inGame = true;
  k.current = Game();
  k.current.firstRom = static_cast<uint32_t>(k.dat->roms.size());
  k.current.firstDisk = static_cast<uint32_t>(k.dat->disks.size());
  bool hasParent = false;
  bool hasParentId = false;
  std::string_view parentId;
  for (const XmlAttribute& a : attributes) {
    KeepResult r = KeepResult::kOk;
    if (nameIs(a, "name")) {
      r = store(k, a, k.current.name);
    } else if (nameIs(a, "cloneof")) {
      r = store(k, a, k.current.parentName);
      hasParent = true;
    } else if (k.softwareList) {
      continue;
    } else if (nameIs(a, "id")) {
      std::string_view id;
      r = store(k, a, id);
      if (r == KeepResult::kOk && !noteGameId(k.cloneIds, id, static_cast<uint32_t>(k.dat->games.size())))
        r = KeepResult::kNoMemory;
    } else if (nameIs(a, "cloneofid")) {
      r = store(k, a, parentId);
      hasParentId = true;
    } else if (nameIs(a, "romof")) {
      r = store(k, a, k.current.romofName, k.current.parentName);
    } else if (nameIs(a, "isbios") || nameIs(a, "isdevice")) {
      std::string_view value;
      r = valueOf(k, a, value);
      if (r == KeepResult::kOk && value == "yes") k.current.flags |= nameIs(a, "isbios") ? GAME_BIOS : GAME_DEVICE;
    }
    if (r != KeepResult::kOk) return r;
  }
  if (!hasParent && hasParentId) {
    k.current.parentName = parentId;
    markParentById(k.cloneIds, k.current);
  } else if (!hasParent) {
    k.current.parentName = k.current.name;
  }
  return KeepResult::kOk;
}

KeepResult readRom(FastKeep& k, const std::vector<XmlAttribute>& attributes) {
  Rom rom;
  for (const XmlAttribute& a : attributes) {
    KeepResult r = KeepResult::kOk;
    if (nameIs(a, "name"))
      r = store(k, a, rom.name, rom.merge);
    else if (nameIs(a, "merge"))
      r = store(k, a, rom.merge, rom.name);
    else if (nameIs(a, "size"))
      r = store(k, a, rom.size);
    else if (nameIs(a, "crc"))
      r = store(k, a, rom.crc);
    if (r != KeepResult::kOk) return r;
  }
  return addRom(*k.dat, k.current, rom) ? KeepResult::kOk : KeepResult::kNoMemory;
}

// A <device_ref>: its name attribute, a device the game uses.
KeepResult readDeviceRef(FastKeep& k, const std::vector<XmlAttribute>& attributes) {
  for (const XmlAttribute& a : attributes) {
    if (!nameIs(a, "name")) continue;
    std::string_view name;
    KeepResult r = store(k, a, name);
    if (r != KeepResult::kOk) return r;
    return addDeviceRef(*k.dat, k.current, name) ? KeepResult::kOk : KeepResult::kNoMemory;
  }
  return KeepResult::kOk;
}

// A <disk>: its name, sha1 and merge attributes; in a software list, whose
// merge names are derived, its merge attribute is passed over.
KeepResult readDisk(FastKeep& k, const std::vector<XmlAttribute>& attributes) {
  Disk disk;
  for (const XmlAttribute& a : attributes) {
    KeepResult r = KeepResult::kOk;
    if (nameIs(a, "name"))
      r = store(k, a, disk.name, disk.merge);
    else if (nameIs(a, "merge") && !k.softwareList)
      r = store(k, a, disk.merge, disk.name);
    else if (nameIs(a, "sha1"))
      r = store(k, a, disk.sha1);
    if (r != KeepResult::kOk) return r;
  }
  return addDisk(*k.dat, k.current, disk) ? KeepResult::kOk : KeepResult::kNoMemory;
}

// A <rom> of a software list: a ROM only when it has a name.
KeepResult readSoftwareRom(FastKeep& k, const std::vector<XmlAttribute>& attributes) {
  bool named = false;
  // A first pass looks for the name, so that an unnamed element stores nothing and cannot cause a
  // kQuit through its other attributes.
  for (const XmlAttribute& a : attributes) named = named || nameIs(a, "name");
  if (!named) return KeepResult::kOk;
  Rom rom;
  for (const XmlAttribute& a : attributes) {
    const bool name = nameIs(a, "name");
    const bool size = !name && nameIs(a, "size");
    const bool crc = !name && !size && nameIs(a, "crc");
    // Passed over before valueOf, so blanks in an attribute that is not kept do not end the fast
    // reading.
    if (!name && !size && !crc) continue;
    std::string_view text;
    KeepResult r = valueOf(k, a, text);
    if (r != KeepResult::kOk) return r;
    // Size and CRC are brought to one notation: "0x80000" is stored as "524288", and "ABCD1234" as
    // "abcd1234".
    const bool stored = name   ? storeValue(k.values, text.data(), text.size(), rom.name)
                        : size ? storeSoftwareSize(k.values, text, rom.size)
                               : storeSoftwareCrc(k.values, text, rom.crc);
    if (!stored) return KeepResult::kNoMemory;
  }
  return addRom(*k.dat, k.current, rom) ? KeepResult::kOk : KeepResult::kNoMemory;
}

// A software list holds a game for every few hundred bytes (340 at the
// least in a whole release's lists; arcade XML about one for 6,800), and
// decoded values (names, descriptions, ROM names) of about a fifth of its
// bytes. Growing by doubling, its game table would be copied, and every
// table faulted in, 4 KB at a time; so a large list's game table and first
// value block are reserved at its root from the document's size, with huge
// pages advised, and fault in only as they fill, 2 MB at a time where the
// platform grants huge pages. The room is only address space until used;
// a list beyond the estimates grows as before.
constexpr uint64_t kSoftwareListBytesPerGame = 256;
constexpr uint64_t kSoftwareListBytesPerValueByte = 3;
constexpr uint64_t kReservedGamesMin = 1024;

void reserveSoftwareListRoom(FastKeep& k) {
  const uint64_t games = k.documentBytes / kSoftwareListBytesPerGame;
  if (games < kReservedGamesMin) return;  // a small list: not worth it
  try {
    reserveLarge(k.dat->games, static_cast<size_t>(games));
  } catch (const std::bad_alloc&) {
    // Only a reservation: the table grows as it fills.
  }
  k.values.nextBlockBytes = static_cast<size_t>(k.documentBytes / kSoftwareListBytesPerValueByte);
}

}  // namespace

void beginKeep(FastKeep& k, Dat& dat, uint64_t documentBytes) {
  k.dat = &dat;
  k.documentBytes = documentBytes;
  dat.games.clear();
  dat.roms.clear();
  dat.disks.clear();
  dat.deviceRefNames.clear();
  dat.deviceRefs.clear();
  dat.neogeoCount = 0;
  k.cloneIds = CloneIds();
  k.values.blocks = &dat.valueBlocks;
}

KeepResult keepStart(FastKeep& k, size_t depth, std::string_view name,
                     const std::vector<XmlAttribute>& attributes) {
  if (depth == 3) {
    if (!k.inGame) return KeepResult::kOk;
    if (name == "rom" && !k.softwareList) return readRom(k, attributes);
    if (name == "disk" && !k.softwareList) return readDisk(k, attributes);
    if (name == "device_ref" && !k.softwareList) return readDeviceRef(k, attributes);
    if (name == "description") {
      k.inDescription = true;
      openValue(k.values);
    } else if (name == "part" && k.softwareList) {
      k.inPart = true;
    }
  } else if (depth == 5) {
    if (k.inDataArea && name == "rom") return readSoftwareRom(k, attributes);
    if (k.inDiskArea && name == "disk") return readDisk(k, attributes);
  } else if (depth == 4) {
    if (k.inPart && name == "dataarea") k.inDataArea = true;
    if (k.inPart && name == "diskarea") k.inDiskArea = true;
  } else if (depth == 2) {
    if (k.softwareList ? name == "software" : (name == "machine" || name == "game"))
      return startGame(k, attributes);
  } else if (depth == 1) {
    k.softwareList = name == "softwarelist";
    if (!k.softwareList && name != "mame" && name != "datafile") return KeepResult::kQuit;
    if (k.softwareList) reserveSoftwareListRoom(k);
  }
  return KeepResult::kOk;
}

// Gets no element name: what ends is known from the depth and from the flags that keepStart set.
bool keepEnd(FastKeep& k, size_t depth) {
  if (depth == 3) {
    if (k.inDescription) {
      k.inDescription = false;
      k.current.description = closeValue(k.values);
    }
    k.inPart = false;
  } else if (depth == 4) {
    k.inDataArea = k.inDiskArea = false;
  } else if (depth == 2 && k.inGame) {
    k.inGame = false;
    k.inPart = k.inDataArea = k.inDiskArea = false;
    if (!k.softwareList && k.current.name == "neogeo") ++k.dat->neogeoCount;
    try {
      // Comes before push_back, which copies k.current: a later change to it would not reach the
      // stored game. Software lists get their work in finishKeep instead.
      if (!k.softwareList) closeGame(*k.dat, k.current, k.scratch);
      k.dat->games.push_back(k.current);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

bool keepDescriptionText(FastKeep& k, const char* p, const char* end, bool references) {
  // Belongs between the openValue in keepStart and the closeValue in keepEnd; a description may
  // arrive in several pieces.
  return appendText(k.values, p, end, references);
}

bool keepPlainDescriptionText(FastKeep& k, const char* p, const char* end) {
  return appendToValue(k.values, p, static_cast<size_t>(end - p));
}

bool finishKeep(FastKeep& k) {
  Dat& dat = *k.dat;
  dat.gameCount = static_cast<int64_t>(dat.games.size());
  dat.romCount = static_cast<int64_t>(dat.roms.size());
  try {
    if (k.softwareList) {
      indexDatDerivingMerges(dat, k.scratch);
    } else {
      resolveCloneIds(dat, k.cloneIds);
      indexDat(dat);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void releaseKeep(FastKeep& k) {
  Dat& dat = *k.dat;
  std::vector<Game>().swap(dat.games);
  std::vector<Rom>().swap(dat.roms);
  std::vector<SignatureEntry>().swap(dat.signatureIndex);
  std::vector<RomIndexEntry>().swap(dat.romIndex);
  std::vector<Disk>().swap(dat.disks);
  std::vector<const Disk*>().swap(dat.diskIndex);
  std::vector<std::unique_ptr<char[]>>().swap(dat.valueBlocks);
  k.cloneIds = CloneIds();
  dat.gameCount = dat.romCount = dat.neogeoCount = 0;
}
