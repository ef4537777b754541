// Differential fuzz target for the XML fast path: the first byte picks the
// chunk size (1 to 64 bytes, so that constructs often span chunks), the
// rest is the document. Whenever the fast path accepts the document,
// expat alone must accept it too and build the same Dat: the same counts,
// games (parents named by id included), ROMs, disks and indices, field by field. Giving up is always allowed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "listing/dat/clone_ids.h"
#include "listing/listing.h"
#include "listing/xml/xml_fast_scan.h"
#include "listing/xml/xml_reader.h"
#include "listing/xml/xml_source.h"

namespace {

// Runs one document through the fast scanner and, when that finishes, through expat, then compares
// the two results. Any difference, or a refusal by expat, prints a reason to standard error and
// aborts, which is how the fuzzer learns of a failure. The comparison takes counts and array sizes
// before elements, and both results stay alive until it is over.
void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fast path and expat differ: %s\n", what);
  std::abort();
}

// Each size check must come before the loop over that array: the loop runs to the fast side's size
// and indexes the slow side with the same number, which is in range only because a mismatch has
// already aborted.
void compareDats(const Dat& fast, const Dat& slow) {
  check(fast.gameCount == slow.gameCount, "game count");
  check(fast.romCount == slow.romCount, "ROM count");
  check(fast.neogeoCount == slow.neogeoCount, "neogeo count");
  check(fast.games.size() == slow.games.size(), "games");
  check(fast.roms.size() == slow.roms.size(), "ROMs");
  for (size_t i = 0; i < fast.games.size(); ++i) {
    const Game& a = fast.games[i];
    const Game& b = slow.games[i];
    check(a.name == b.name, "game name");
    check(a.description == b.description, "description");
    check(a.parentName == b.parentName, "parent name");
    check(a.parentDescription == b.parentDescription, "parent description");
    check(a.firstRom == b.firstRom && a.romCount == b.romCount, "ROM run");
    check(a.flags == b.flags && a.signature == b.signature, "signature");
    check(a.firstDisk == b.firstDisk && a.diskCount == b.diskCount, "disk run");
  }
  check(fast.disks.size() == slow.disks.size(), "disks");
  for (size_t i = 0; i < fast.disks.size(); ++i) {
    const Disk& a = fast.disks[i];
    const Disk& b = slow.disks[i];
    check(a.name == b.name && a.sha1 == b.sha1 && a.merge == b.merge, "disk");
  }
  check(fast.diskIndex.size() == slow.diskIndex.size(), "disk index");
  // Index entries point into their own Dat's array, so the addresses always differ; the distance
  // from the array's start is what must agree. The ROM index below is compared the same way.
  for (size_t i = 0; i < fast.diskIndex.size(); ++i)
    check(fast.diskIndex[i] - fast.disks.data() == slow.diskIndex[i] - slow.disks.data(), "disk index entry");
  for (size_t i = 0; i < fast.roms.size(); ++i) {
    const Rom& a = fast.roms[i];
    const Rom& b = slow.roms[i];
    check(a.crc == b.crc && a.name == b.name && a.merge == b.merge && a.size == b.size, "ROM");
  }
  check(fast.signatureIndex.size() == slow.signatureIndex.size(), "signature index");
  for (size_t i = 0; i < fast.signatureIndex.size(); ++i)
    check(fast.signatureIndex[i].signature == slow.signatureIndex[i].signature &&
              fast.signatureIndex[i].game == slow.signatureIndex[i].game,
          "signature entry");
  check(fast.romIndex.size() == slow.romIndex.size(), "ROM index");
  for (size_t i = 0; i < fast.romIndex.size(); ++i)
    check(fast.romIndex[i].crcPrefix == slow.romIndex[i].crcPrefix &&
              fast.romIndex[i].rom - fast.roms.data() == slow.romIndex[i].rom - slow.roms.data(),
          "ROM index entry");
}

// Every parent named by id has been settled to a name.
void checkParents(const Dat& dat) {
  for (const Game& g : dat.games) check(!(g.flags & GAME_PARENT_BY_ID), "parent left as an id");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = 1 + data[0] % 64;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  Dat fast;
  XmlSource source;
  source.memory = text;
  if (scanXmlFast(fast, source, chunk) == FastScanResult::kDone) {
    Dat slow;
    XmlError error;
    if (parseXmlListingExpat(slow, text, error) != 0) {
      std::fprintf(stderr, "expat refuses: line %ld: %s\n", error.line, error.message);
      std::abort();
    }
    compareDats(fast, slow);
    checkParents(fast);
    freeDat(slow);
  }
  freeDat(fast);
  return 0;
}
