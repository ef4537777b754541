// The comparison run.
//
// Both listings are test-opened first and every failure is counted, so one
// run reports every listing that cannot be opened. Only when nothing has
// failed are the listings loaded (side by side, see load_listings.h, but
// with the console lines of the old one first) and their games paired and
// compared; only then is romdelta.log created, so a run that fails before
// (a listing, or memory for the comparison) leaves an existing log
// untouched. The report plan decides the sections: four summary sections
// without a set type, else the set type's rebuild list and the two game
// lists; with -d the "CHD changes" section after them. The log is checked when it is closed, so a full disk is never
// reported as success; a log that could not be written in full, for lack of
// memory or of room, is left empty rather than holding a report cut short
// that may look whole. The update datafile (-u) is written only once the log
// has been written in full, through the same checks (a log written in full
// stays when the datafile fails), and the closing line comes after both.
// It is never written over either listing, whose mapped bytes it is made
// from, nor over the log just written.
#include "app/run_comparison.h"

#include <cstdio>
#include <new>

#include "app/load_listings.h"
#include "app/same_file.h"
#include "compare/compare.h"
#include "listing/listing.h"
#include "report/report.h"
#include "system/system.h"

namespace {

constexpr const char* kLogName = "romdelta.log";
constexpr size_t kLogBuffer = 1 << 20;

struct RebuildPlan {
  uint32_t ownMask;
  uint32_t parentMask;
  const char* title;
};

RebuildPlan rebuildPlanFor(SetType setType) {
  switch (setType) {
    case SET_MERGED:
      return {0x0000, 0x0454, "Merged set changes (just rebuild the ZIPs)"};
    case SET_SPLIT:
      return {0x04D2, 0x0100, "Split set changes (just rebuild the ZIPs)"};
    default:
      return {0x5452, 0x0000, "Non-merged set changes (just rebuild the ZIPs)"};
  }
}

// Leaves a file that could not be finished, for lack of memory or of room,
// empty, so that no part of a report or datafile can pass for all of it.
void emptyFile(const char* path, const char* mode) {
  if (FILE* f = std::fopen(path, mode)) std::fclose(f);
}

// Writes the update datafile to path. Prints one message and returns 1
// when it cannot be opened, written or closed, or names a listing or the
// log; one that cannot be finished is left empty.
int writeUpdateFile(const char* path, const char* oldPath, const char* newPath,
                    const Dat& newDat, const Changes& changes, const Dat* oldDat) {
  FILE* out = nullptr;
  if (!sameRegularFile(path, oldPath) && !sameRegularFile(path, newPath) &&
      !sameRegularFile(path, kLogName))
    out = std::fopen(path, "wb");
  if (!out) {
    std::printf("Error opening %s for writing\n", path);
    return 1;
  }
  std::setvbuf(out, nullptr, _IOFBF, kLogBuffer);
  bool outOfMemory = false;
  try {
    writeUpdateDatafile(out, oldPath, newPath, newDat, changes, oldDat);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  const bool writeFailed = std::ferror(out) != 0;
  const bool closeFailed = std::fclose(out) != 0;
  if (outOfMemory) {
    emptyFile(path, "wb");
    std::printf("Not enough memory\n");
    return 1;
  }
  if (writeFailed || closeFailed) {
    emptyFile(path, "wb");
    std::printf("Error writing %s\n", path);
    return 1;
  }
  return 0;
}

// The CHD section of the set type, when the disks were compared.
void writeChdPart(FILE* log, SetType setType, bool verbose, const Dat& oldDat, const Dat* newDat,
                  const Changes& changes) {
  if (!newDat) return;
  const ChdLayout layout = setType == SET_NONE         ? ChdLayout::kNoLists
                           : setType == SET_NONMERGED ? ChdLayout::kOwnFolders
                                                      : ChdLayout::kMergedInParent;
  writeChdSection(log, oldDat, *newDat, changes, verbose || setType != SET_NONE, layout);
}

}  // namespace

void writeReport(FILE* log, SetType setType, bool verbose, const Dat& oldDat,
                 const Changes& changes, const Dat* newDat) {
  if (setType == SET_NONE) {
    writeChangeSection(log, 0x0010, "Game removals", {}, changes, verbose);
    writeChangeSection(log, 0x55C6, "Games affected by set reorganisation", {}, changes, verbose);
    writeChangeSection(log, kRomAdditionsMask, "Games requiring additional ROMs", oldDat.romIndex,
                       changes, verbose);
    writeChangeSection(log, kGameAdditionsMask, "Game additions", {}, changes, verbose);
  } else {
    RebuildPlan plan = rebuildPlanFor(setType);
    writeRebuildList(log, plan.ownMask, plan.parentMask, plan.title, changes);
    writeGameList(log, 0x0200, "Games requiring new/fixed ROMs (visit SYS2064!)", changes);
    writeGameList(log, 0x0008, "Game additions (new ROMs required)", changes);
  }
  writeChdPart(log, setType, verbose, oldDat, newDat, changes);
}

int runComparison(SetType setType, const char* oldPath, const char* newPath, bool verbose,
                  const char* updatePath, bool withDisks) {
  Dat oldDat, newDat;
  Changes changes;
  int failures = 0;
  try {
    failures = initDat(oldDat, oldPath);
    failures += initDat(newDat, newPath);
  } catch (const std::bad_alloc&) {  // no room for a file name
    std::printf("Not enough memory\n");
    failures = 1;
  }
  if (failures == 0) failures = loadListings(oldDat, newDat);
  if (failures == 0) {
    try {
      matchGames(oldDat, newDat, changes, kSideBySidePairings, withDisks);
    } catch (const std::bad_alloc&) {
      std::printf("Not enough memory\n");
      failures = 1;
    }
  }

  FILE* log = nullptr;
  if (failures == 0) {
    log = openForWriting(kLogName);
    if (!log) {
      std::printf("Error opening %s for writing\n", kLogName);
      failures = 1;
    }
  }
  if (failures == 0) {
    std::setvbuf(log, nullptr, _IOFBF, kLogBuffer);
    bool outOfMemory = false;
    try {
      writeReport(log, setType, verbose, oldDat, changes, withDisks ? &newDat : nullptr);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    const bool writeFailed = std::ferror(log) != 0;
    const bool closeFailed = std::fclose(log) != 0;
    if (outOfMemory) {
      emptyFile(kLogName, "w");
      std::printf("Not enough memory\n");
      failures = 1;
    } else if (writeFailed || closeFailed) {
      emptyFile(kLogName, "w");
      std::printf("Error writing %s\n", kLogName);
      failures = 1;
    } else if (updatePath && writeUpdateFile(updatePath, oldPath, newPath, newDat, changes,
                                                 withDisks ? &oldDat : nullptr) != 0) {
      failures = 1;
    } else if (!changes.games.empty() || !changes.diskGames.empty()) {
      std::printf("\nReport has been written to %s\n", kLogName);
    } else {
      std::printf("\nNo differences found\n");
    }
  }
  freeDat(newDat);
  freeDat(oldDat);
  return failures;
}
