// Fuzz target: the listing loaders and indexing on arbitrary bytes.
//
// The input is one listing. It is loaded with parseListing and checked
// against the reference reader, the index invariants and the lookups
// (listing_checks.h). The same bytes are then read as an XML document with
// parseXmlListing, and as a RomCenter DAT with readRomCenter: loaded, the
// Dat must meet the same invariants; refused, the error must carry a
// message (a RomCenter error also a line) and the XML Dat be empty. Each
// Dat, loaded a second time and matched against the first, must give no
// GameChange at all: identical listings never differ.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compare/compare.h"
#include "fuzz_check.h"
#include "listing/listing.h"
#include "listing/romcenter/romcenter_reader.h"
#include "listing/xml/xml_reader.h"
#include "listing_checks.h"

namespace {

// Matches a Dat with a second Dat of the same text: nothing may differ.
void checkSelfMatch(const Dat& dat, Dat& again) {
  Changes changes;
  FUZZ_CHECK(matchGames(dat, again, changes) == 0);
  FUZZ_CHECK(changes.roms.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    Dat dat, again;
    parseListing(dat, text);
    checkLoadedDat(dat, text);
    parseListing(again, text);
    checkSelfMatch(dat, again);
  }
  {
    Dat dat, again;
    XmlError error;
    if (parseXmlListing(dat, text, error) == 0) {
      checkIndexedDat(dat);
      FUZZ_CHECK(parseXmlListing(again, text, error) == 0);
      checkSelfMatch(dat, again);
    } else {
      FUZZ_CHECK(error.message != nullptr && error.message[0] != '\0');
      FUZZ_CHECK(dat.games.empty() && dat.roms.empty() && dat.valueBlocks.empty());
    }
  }
  {
    Dat dat, again;
    RomCenterError error;
    if (readRomCenter(dat, text.data(), text.size(), error) == 0) {
      checkIndexedDat(dat);
      FUZZ_CHECK(readRomCenter(again, text.data(), text.size(), error) == 0);
      checkSelfMatch(dat, again);
    } else {
      FUZZ_CHECK(error.message != nullptr && error.message[0] != '\0');
      FUZZ_CHECK(error.line >= 1);
    }
  }
  return 0;
}
