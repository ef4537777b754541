// Fuzz target: the listing loader and indexing on arbitrary bytes.
//
// The input is one listing. It is loaded with parseListing and checked
// against the reference reader, the index invariants and the lookups
// (listing_checks.h). The same text loaded a second time and matched against
// the first must give no GameChange at all: identical listings never differ.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compare/compare.h"
#include "fuzz_check.h"
#include "listing/listing.h"
#include "listing_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Dat dat;
  parseListing(dat, text);
  checkLoadedDat(dat, text);

  Dat again;
  parseListing(again, text);
  Changes changes;
  FUZZ_CHECK(matchGames(dat, again, changes) == 0);
  FUZZ_CHECK(changes.roms.empty());

  freeDat(again);
  freeDat(dat);
  return 0;
}
