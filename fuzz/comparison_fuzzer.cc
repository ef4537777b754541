// Fuzz target: a whole comparison of two arbitrary listings through every
// report mode.
//
// The input holds both listings: the old one before the first separator
// line "~~~~" (the bytes "\n~~~~\n"), the new one after it; without a
// separator the first half is the old listing and the second half the new.
// Each is loaded as loadDat would load it (XML, RomCenter or listinfo,
// listing_text.h).
// When both load they are matched and checked (change_checks.h), and the
// report is written for every mode (summary and the three set types, each
// with verbose on and off) into memory. A section writes only when some
// GameChange meets its masks, a set-type report does not depend on the
// verbose flag, and every report is whole lines. Matched again with disks,
// the GameChange table is the same, every DiskChange is of the kind its
// disks show, the disks of each pairing add up (each old disk unchanged
// or in one DiskChange, each new one likewise), and each report with disks
// is the report without them followed by nothing or the CHD section. The
// JSON report of every mode, with and without disks, is written too and
// read back by the JSON library's parser: it must be JSON whatever the
// listings hold, with one game per GameChange, set-type lists exactly in
// the set-type modes, and disk changes exactly with disks.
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

// The set-type records of the mode, made as a run makes them.
SetTypeResult setsOf(SetType setType, const Dat& oldDat, const Dat& newDat, const Changes& changes) {
  SetTypeResult sets;
  buildSetTypeResult(setType, oldDat, newDat, changes, sets);
  return sets;
}

bool setsEmpty(const SetTypeResult& sets) {
  return sets.rebuild.empty() && sets.newRoms.empty() && sets.additions.empty();
}

std::string reportOf(SetType setType, bool verbose, const Dat& oldDat, const Dat& newDat, const Changes& changes,
                     bool withDisks = false) {
  bool ok = false;
  const SetTypeResult sets = setsOf(setType, oldDat, newDat, changes);
  std::string text = captureWrites(
      [&](FILE* log) { writeReport(log, sets, verbose, oldDat, changes, withDisks ? &newDat : nullptr); }, ok);
  FUZZ_CHECK(ok);
  return text;
}

void checkJsonReport(SetType setType, bool verbose, const Dat& oldDat, const Dat& newDat,
                     const Changes& changes, bool withDisks) {
  bool ok = false;
  const std::string text = captureWrites(
      [&](FILE* out) {
        writeJsonReport(out, setsOf(setType, oldDat, newDat, changes), verbose, oldDat, newDat, changes, withDisks);
      },
      ok);
  FUZZ_CHECK(ok);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  FUZZ_CHECK(doc.is_object());
  FUZZ_CHECK(doc["games"].is_array() && doc["games"].size() == changes.games.size());
  for (const nlohmann::json& g : doc["games"]) FUZZ_CHECK(!g["kinds"].empty());
  FUZZ_CHECK(doc["sets"].is_null() == (setType == SET_NONE));
  FUZZ_CHECK(doc["disks"].is_null() == !withDisks);
  if (withDisks) FUZZ_CHECK(doc["disks"]["games"].size() == changes.diskGames.size());
}

bool anySelected(const Changes& changes, uint32_t mask) {
  for (const GameChange& c : changes.games)
    if (c.flags & mask) return true;
  return false;
}

bool sameSha1Lowered(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The position of a new game in its table, or -1 for none.
std::ptrdiff_t positionOf(const Dat& dat, const Game* game) { return game ? game - dat.games.data() : -1; }

void checkDiskChanges(const Dat& newDat, const Changes& plain, const Dat& newAgain,
                      const Changes& withDisks) {
  FUZZ_CHECK(plain.games.size() == withDisks.games.size());
  for (size_t i = 0; i < plain.games.size(); ++i)
    FUZZ_CHECK(plain.games[i].flags == withDisks.games[i].flags &&
               plain.games[i].oldGame == withDisks.games[i].oldGame &&
               positionOf(newDat, plain.games[i].newGame) == positionOf(newAgain, withDisks.games[i].newGame));
  FUZZ_CHECK(plain.diskGames.empty() && plain.disks.empty());
  for (const GameDiskChange& c : withDisks.diskGames) {
    FUZZ_CHECK(c.oldGame || c.newGame);
    size_t removed = 0, added = 0;
    for (const DiskChange& d : diskChangesOf(withDisks, c)) {
      FUZZ_CHECK(c.flags & d.flags);
      switch (d.flags) {
        case CHG_DISK_REMOVED:
          FUZZ_CHECK(d.oldDisk && !d.newDisk);
          ++removed;
          break;
        case CHG_DISK_ADDED:
          FUZZ_CHECK(!d.oldDisk && d.newDisk);
          ++added;
          break;
        case CHG_DISK_RENAMED:
          FUZZ_CHECK(d.oldDisk && d.newDisk && !d.newDisk->sha1.empty());
          FUZZ_CHECK(sameSha1Lowered(d.oldDisk->sha1, d.newDisk->sha1) && d.oldDisk->name != d.newDisk->name);
          break;
        case CHG_DISK_MERGE_CHANGED:
          FUZZ_CHECK(d.oldDisk && d.newDisk && d.oldDisk->name == d.newDisk->name);
          FUZZ_CHECK(sameSha1Lowered(d.oldDisk->sha1, d.newDisk->sha1) && d.oldDisk->merge != d.newDisk->merge);
          break;
        case CHG_DISK_CHANGED:
          FUZZ_CHECK(d.oldDisk && d.newDisk && d.oldDisk->name == d.newDisk->name);
          FUZZ_CHECK(!sameSha1Lowered(d.oldDisk->sha1, d.newDisk->sha1));
          break;
        default:
          FUZZ_CHECK(false);
      }
    }
    const size_t oldCount = c.oldGame ? c.oldGame->diskCount : 0;
    const size_t newCount = c.newGame ? c.newGame->diskCount : 0;
    FUZZ_CHECK(removed <= oldCount && added <= newCount && oldCount - removed == newCount - added);
  }
}

constexpr std::string_view kChdHeader =
    "--------------------------------- CHD changes ---------------------------------\n";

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
    uint32_t masks;  // the summary: every mask of its sections together
  };
  const Mode modes[] = {{SET_NONE, 0x0010 | 0x55C6 | 0x0200 | 0x0008}, {SET_MERGED, 0},
                        {SET_SPLIT, 0}, {SET_NONMERGED, 0}, {SET_NONMERGED_BIOS_APART, 0},
                        {SET_FULL_NONMERGED, 0}};
  for (const Mode& mode : modes) {
    const std::string plain = reportOf(mode.setType, false, oldDat, newDat, changes);
    const std::string verbose = reportOf(mode.setType, true, oldDat, newDat, changes);
    const bool nothing = mode.setType == SET_NONE ? !anySelected(changes, mode.masks)
                                                  : setsEmpty(setsOf(mode.setType, oldDat, newDat, changes));
    for (const std::string* report : {&plain, &verbose}) {
      FUZZ_CHECK(report->empty() == nothing);
      FUZZ_CHECK(report->empty() || report->back() == '\n');
    }
    if (mode.setType != SET_NONE) FUZZ_CHECK(plain == verbose);
    checkJsonReport(mode.setType, mode.setType == SET_NONE, oldDat, newDat, changes, false);
  }

  Dat newAgain;
  FUZZ_CHECK(loadListingText(newAgain, newText));
  Changes withDisks;
  matchGames(oldDat, newAgain, withDisks, kSideBySidePairings, true);
  checkDiskChanges(newDat, changes, newAgain, withDisks);
  for (const Mode& mode : modes) {
    for (bool verbose : {false, true}) {
      const std::string plain = reportOf(mode.setType, verbose, oldDat, newDat, changes);
      const std::string disks = reportOf(mode.setType, verbose, oldDat, newAgain, withDisks, true);
      FUZZ_CHECK(disks.compare(0, plain.size(), plain) == 0);
      const std::string_view section = std::string_view(disks).substr(plain.size());
      FUZZ_CHECK(section.empty() || section.starts_with(kChdHeader));
      if (!withDisks.diskGames.empty()) FUZZ_CHECK(!section.empty());
      FUZZ_CHECK(section.empty() || section.back() == '\n');
    }
    checkJsonReport(mode.setType, true, oldDat, newAgain, withDisks, true);
  }
  freeDat(newAgain);

  freeDat(newDat);
  freeDat(oldDat);
  return 0;
}
