// The comparison run.
//
// With a collection (-c), its folders, checked before the run, are read
// on a second thread beside the loads; once the games are compared, the
// changes and the lists beside them are cut to it once (shownChanges,
// collection_filter.h), before any writer, and every writer (the log, the
// update datafile, the JSON report) takes the kept records; -r takes the
// full changes, acting on what its own folders hold.
//
// Both listings are test-opened first and every failure is counted, so one
// run reports every listing that cannot be opened. Only when nothing has
// failed are the listings loaded (side by side, see load_listings.h, but
// with the console lines of the old one first) and their games paired and
// compared; only then is the log (romdelta.log, or the file of -o)
// created, never over either listing, so a run that fails before (a
// listing, or memory for the comparison) leaves an existing log untouched. The report plan decides the sections: four summary sections
// without a set type, else the set type's rebuild list and the two game
// lists, from the set-type records (set_type_result.h) made once after the
// comparison and read by every writer; with -d the "CHD changes" section after them. The log is checked when it is closed, so a full disk is never
// reported as success; a log that could not be written in full, for lack of
// memory or of room, is left empty rather than holding a report cut short
// that may look whole. The files beside the log (the update datafile -u,
// the JSON report -j, then the web page --html) are one list of outputs
// (side_outputs.h), written only once the log has been written in full, in
// that order up to the first that fails (a log written in full stays; the
// failure's message is the last line), each never over either listing,
// whose mapped bytes it is made from, the log or an earlier output; the
// closing line comes after all of them.
#include "app/run_comparison.h"

#include <cstdio>
#include <iterator>
#include <new>
#include <string>
#include <thread>

#include "app/collection_folders.h"
#include "app/load_listings.h"
#include "app/output_files.h"
#include "app/renamed_files.h"
#include "app/same_file.h"
#include "app/side_outputs.h"
#include "compare/compare.h"
#include "input/byte_source.h"
#include "listing/listing.h"
#include "report/collection_filter.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report.h"
#include "system/system.h"

namespace {

// The update datafile, the JSON report and the web page that were asked
// for, written in that order up to the first that fails (side_outputs.h);
// true when one failed (its message printed). With the disks compared, the
// datafile lists the disks too, and the JSON report and the page hold
// their changes; with -c, the page says what the collection holds
// (collectionLine, empty without -c).
bool sideFilesFail(const CommandLineOptions& o, const Dat& oldDat, const Dat& newDat,
                   const Changes& changes, const ReportLists& lists, const RenameReport& renames,
                   const std::string& collectionLine) {
  const auto update = [&](FILE* out) {
    writeUpdateDatafile(out, oldDat.fileName, newDat.fileName, newDat, changes,
                        o.withDisks ? &oldDat : nullptr, &lists.sets);
    return true;
  };
  const auto json = [&](FILE* out) {
    JsonWriter w(out);
    beginJsonObject(w);
    writeJsonHead(w, o.setType, o.verbose);
    writeJsonPair(w, lists.sets, oldDat, newDat, changes, o.withDisks, &lists.chd);
    if (!o.renameDirs.empty()) writeJsonRenamedFiles(w, renames);
    endJsonObject(w);
    finishJson(w);
    return true;
  };
  const auto html = [&](FILE* out) {
    HtmlWriter w(out);
    beginHtmlPairPage(w, lists, o.verbose, oldDat, newDat, changes, o.withDisks, collectionLine);
    if (!o.renameDirs.empty()) writeHtmlRenamedFiles(w, renames);
    endHtmlPage(w);
    return true;
  };
  const SideOutput outputs[] = {sideOutput(o.updatePath, update), sideOutput(o.jsonPath, json),
                                sideOutput(o.htmlPath, html)};
  SideOutputBounds bounds;
  bounds.oldFile = listingFilePath(oldDat).c_str();
  bounds.newFile = listingFilePath(newDat).c_str();
  bounds.logPath = o.logPath;
  return sideOutputsFail(outputs, bounds);
}

}  // namespace

int writeUpdateFile(const char* path, const char* oldPath, const char* newPath, const char* logPath,
                    const Dat& newDat, const Changes& changes, const Dat* oldDat, HeldLines* held,
                    const SetTypeResult* sets) {
  const auto update = [&](FILE* out) {
    writeUpdateDatafile(out, oldPath, newPath, newDat, changes, oldDat, sets);
    return true;
  };
  const SideOutput output[] = {sideOutput(path, update)};
  SideOutputBounds bounds;
  bounds.oldFile = oldPath;
  bounds.newFile = newPath;
  bounds.logPath = logPath;
  return sideOutputsFail(output, bounds, held) ? 1 : 0;
}

FILE* openLog(const char* logPath, const char* oldFile, const char* newFile) {
  if (!isStandardOutput(logPath) &&
      (sameRegularFile(logPath, oldFile) || sameRegularFile(logPath, newFile)))
    return nullptr;
  return openOutput(logPath, "w");
}

namespace {

// The CHD section of the set type, when the disks were compared.
void writeChdPart(FILE* log, SetType setType, bool verbose, const Dat& oldDat, const Dat* newDat,
                  const Changes& changes, const ChdLists* chdLists) {
  if (!newDat) return;
  writeChdSection(log, oldDat, *newDat, changes, verbose || setType != SET_NONE, chdLayoutFor(setType),
                  chdLists);
}

}  // namespace

void writeReport(FILE* log, const SetTypeResult& sets, bool verbose, const Dat& oldDat,
                 const Changes& changes, const Dat* newDat, const ChdLists* chdLists) {
  const SetType setType = sets.setType;
  if (setType == SET_NONE) {
    for (const SummarySection& section : kSummarySections)
      writeChangeSection(log, section.mask, section.title,
                         section.marksAddedRoms ? std::span<const RomIndexEntry>(oldDat.romIndex)
                                                : std::span<const RomIndexEntry>(),
                         changes, verbose);
  } else {
    writeRebuildList(log, rebuildTitleFor(setType), sets.rebuild);
    for (size_t i = 0; i < std::size(kGameLists); ++i)
      writeGameList(log, kGameLists[i].title, gameListOf(sets, i), changes);
  }
  writeChdPart(log, setType, verbose, oldDat, newDat, changes, chdLists);
}

const Changes& shownChanges(SetType setType, bool withDisks, const CollectionNames* collection,
                            bool collectionOnly, const Dat& oldDat, const Dat& newDat,
                            const Changes& changes, Changes& kept, ReportLists& lists,
                            CollectionCounts& counts) {
  buildReportLists(setType, withDisks, oldDat, newDat, changes, lists);
  if (!collection) return changes;
  keepCollection(changes, oldDat, collectionView(*collection, collectionOnly), kept, lists, counts);
  return kept;
}

int runComparison(const CommandLineOptions& options, ArchiveFiles* oldLooked, ArchiveFiles* newLooked) {
  const char* logPath = options.logPath;
  // The collection's names are read beside the loads.
  CollectionNames names;
  const CollectionNames* collection = options.collectionDirs.empty() ? nullptr : &names;
  std::string collectionLines;
  int collectionFailures = 0;
  bool collectionMemory = true;
  const auto readNames = [&] {
    try {
      collectionFailures = readCollection(options.collectionDirs, names, collectionLines);
    } catch (const std::bad_alloc&) {
      collectionMemory = false;
    }
  };
  std::thread reader;
  if (collection && !startSecondThread(reader, readNames)) readNames();
  Dat oldDat, newDat;
  Changes changes, kept;
  ReportLists lists;
  const Changes* shown = &changes;
  std::string collectionLine;  // with -c: the console's line, which the page repeats
  int failures = 0;
  digestListingBytes = !options.renameDirs.empty();  // the record of -r names the listings by them
  try {
    failures = initDats(oldDat, options.oldPath, oldLooked, newDat, options.newPath, newLooked);
  } catch (const std::bad_alloc&) {  // no room for a file name
    std::printf("Not enough memory\n");
    failures = 1;
  }
  if (failures == 0) failures = loadListings(oldDat, newDat);
  if (reader.joinable()) reader.join();
  std::fputs(collectionLines.c_str(), stdout);
  if (!collectionMemory) {
    std::printf("Not enough memory\n");
    ++failures;
  }
  failures += collectionFailures;
  if (failures == 0) {
    try {
      matchGames(oldDat, newDat, changes, kSideBySidePairings, options.withDisks);
      CollectionCounts counts;
      shown = &shownChanges(options.setType, options.withDisks, collection, options.collectionOnly,
                            oldDat, newDat, changes, kept, lists, counts);
      if (collection) {
        collectionLine = collectionText(counts, options.collectionDirs.size());
        std::printf("%s\n", collectionLine.c_str());
      }
    } catch (const std::bad_alloc&) {
      std::printf("Not enough memory\n");
      failures = 1;
    }
  }

  FILE* log = nullptr;
  if (failures == 0) {
    log = openLog(logPath, listingFilePath(oldDat).c_str(), listingFilePath(newDat).c_str());
    if (!log) {
      std::printf("Error opening %s for writing\n", outputName(logPath));
      failures = 1;
    }
  }
  if (failures == 0) {
    std::setvbuf(log, nullptr, _IOFBF, kLogBuffer);
    bool outOfMemory = false;
    RenameRequests requests;
    RenameReport renames;
    int renameFailures = 0;
    try {
      writeReport(log, lists.sets, options.verbose, oldDat, *shown,
                  options.withDisks ? &newDat : nullptr, &lists.chd);
      if (!options.renameDirs.empty()) {
        addPairRenames(requests, changes, "", "");
        setListingDigests(requests, oldDat, newDat);
        renameFailures = renameAfterReport(log, options, requests, renames);
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    const bool writeFailed = std::ferror(log) != 0;
    const bool closeFailed = std::fclose(log) != 0;
    if (outOfMemory) {
      emptyOutput(logPath, "w");
      std::printf("Not enough memory\n");
      failures = 1;
    } else if (writeFailed || closeFailed) {
      emptyOutput(logPath, "w");
      std::printf("Error writing %s\n", outputName(logPath));
      failures = 1;
    } else if (sideFilesFail(options, oldDat, newDat, *shown, lists, renames, collectionLine)) {
      failures = 1 + renameFailures;
    } else if (!shown->games.empty() || !shown->diskGames.empty() || !lists.sets.rebuild.empty()) {
      std::printf("\nReport has been written to %s\n", outputName(logPath));
      failures = renameFailures;
    } else {
      std::printf("\nNo differences found\n");
      failures = renameFailures;
    }
  }
  freeDat(newDat);
  freeDat(oldDat);
  return failures;
}
