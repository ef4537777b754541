// Fuzz target: a whole comparison of two arbitrary listings through every
// report mode.
//
// The input holds both listings: the old one before the first separator
// line "~~~~" (the bytes "\n~~~~\n"), the new one after it; without a
// separator the first half is the old listing and the second half the new.
// Each is loaded as loadDat would load it (XML or listinfo, listing_text.h).
// When both load they are matched and checked (change_checks.h), and the
// report is written for every mode (summary and the three set types, each
// with verbose on and off) into memory. A section writes only when some
// GameChange meets its masks, a set-type report does not depend on the
// verbose flag, and every report is whole lines. The JSON report of every
// mode is written too and read back by the JSON library's parser: it must
// be JSON whatever the listings hold, with one game per GameChange and
// set-type lists exactly in the set-type modes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/run_comparison.h"
#include "change_checks.h"
#include "compare/compare.h"
#include "fuzz_check.h"
#include "memory_file.h"
#include "listing/listing.h"
#include "listing_text.h"
#include "report/report.h"

namespace {

constexpr std::string_view kSeparator = "\n~~~~\n";

std::string reportOf(SetType setType, bool verbose, const Dat& oldDat, const Changes& changes) {
  bool ok = false;
  std::string text =
      captureWrites([&](FILE* log) { writeReport(log, setType, verbose, oldDat, changes); }, ok);
  FUZZ_CHECK(ok);
  return text;
}

void checkJsonReport(SetType setType, bool verbose, const Dat& oldDat, const Dat& newDat,
                     const Changes& changes) {
  bool ok = false;
  const std::string text = captureWrites(
      [&](FILE* out) { writeJsonReport(out, setType, verbose, oldDat, newDat, changes); }, ok);
  FUZZ_CHECK(ok);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(doc.is_object());
  FUZZ_CHECK(doc["games"].is_array() && doc["games"].size() == changes.games.size());
  for (const nlohmann::json& g : doc["games"]) FUZZ_CHECK(!g["kinds"].empty());
  FUZZ_CHECK(doc["sets"].is_null() == (setType == SET_NONE));
}

bool anySelected(const Changes& changes, uint32_t mask) {
  for (const GameChange& c : changes.games)
    if (c.flags & mask) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view oldText, newText;
  if (size_t at = input.find(kSeparator); at != std::string_view::npos) {
    oldText = input.substr(0, at);
    newText = input.substr(at + kSeparator.size());
  } else {
    oldText = input.substr(0, size / 2);
    newText = input.substr(size / 2);
  }

  Dat oldDat, newDat;
  if (!loadListingText(oldDat, oldText) || !loadListingText(newDat, newText)) return 0;
  Changes changes;
  const int64_t count = matchGames(oldDat, newDat, changes);
  checkChanges(oldDat, newDat, changes, count);

  struct Mode {
    SetType setType;
    uint32_t masks;  // every mask of the mode's sections together
  };
  const Mode modes[] = {{SET_NONE, 0x0010 | 0x55C6 | 0x0200 | 0x0008},
                        {SET_MERGED, 0x0454 | 0x0200 | 0x0008},
                        {SET_SPLIT, 0x04D2 | 0x0100 | 0x0200 | 0x0008},
                        {SET_NONMERGED, 0x5452 | 0x0200 | 0x0008}};
  for (const Mode& mode : modes) {
    const std::string plain = reportOf(mode.setType, false, oldDat, changes);
    const std::string verbose = reportOf(mode.setType, true, oldDat, changes);
    for (const std::string* report : {&plain, &verbose}) {
      FUZZ_CHECK(report->empty() == !anySelected(changes, mode.masks));
      FUZZ_CHECK(report->empty() || report->back() == '\n');
    }
    if (mode.setType != SET_NONE) FUZZ_CHECK(plain == verbose);
    checkJsonReport(mode.setType, mode.setType == SET_NONE, oldDat, newDat, changes);
  }

  freeDat(newDat);
  freeDat(oldDat);
  return 0;
}
