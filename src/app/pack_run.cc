// See pack_run.h. The packs are read (a folder walked, an archive read in
// one pass) and paired before anything is loaded; the "Comparing" line
// then names the listings found. The pairs run as jobs (pack_jobs.h); the
// moved games are found, the listings renamed paired and compared as
// pairs in a second round of jobs (renamed_listings.h) and the moved games
// found again; the console lines the jobs held are printed in key order,
// and the log put together: the "Listings" section, "Moved between
// listings", then each changed pair's banner and part, copied from its
// scratch file. A run with nothing to report (every listing paired,
// loaded and unchanged) writes an empty log and says "No differences
// found", as a single pair does. The log is checked as a single run's is:
// a log that could not be written in full is left empty. A listing that
// fails to load does not stop the run; it makes the status 1. The files
// beside the log are one list of outputs, as in a single pair's run
// (side_outputs.h), never written over a listing of either pack. With -j
// the JSON report follows a log written in full: its head and "packs"
// member, then each changed pair's object spliced from its scratch file in
// key order, so that it too is the same on one thread as on many; the web
// page (--html) likewise, its pack part first (pack_html.h).
#include "app/pack_run.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "app/collection_folders.h"
#include "app/pack_files.h"
#include "app/output_files.h"
#include "app/pack_jobs.h"
#include "app/renamed_files.h"
#include "app/same_file.h"
#include "app/side_outputs.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "pack/moved_games.h"
#include "pack/pack_html.h"
#include "pack/pack_json.h"
#include "pack/pack_pairing.h"
#include "pack/pack_sections.h"
#include "pack/renamed_listings.h"
#include "system/system.h"

namespace {

// Copies the part of the scratch file f at [at, at + size) to the log.
bool copyPart(FILE* f, int64_t at, int64_t size, FILE* log) {
  if (fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0) return false;
  char block[1 << 16];
  while (size > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(size, sizeof block));
    const size_t got = std::fread(block, 1, want, f);
    if (got != want) return false;
    std::fwrite(block, 1, got, log);
    size -= static_cast<int64_t>(got);
  }
  return true;
}

// Writes the whole log; false when a part could not be read back.
bool writePackLog(FILE* log, const PackRun& run, const PackJobs& jobs) {
  if (!packHasDifferences(run)) return true;
  writeListingsSection(log, run);
  writeMovedSection(log, run);
  for (size_t i = 0; i < run.pairs.size(); ++i) {
    const ListingPair& p = run.pairs[i];
    if (p.status != PairStatus::kPaired || !p.changed || !jobs.outcomes[i].shown) continue;
    const PairOutcome& o = jobs.outcomes[i];
    writePartBanner(log, p.key);
    if (o.scratch < 0 ||
        !copyPart(jobs.scratch[static_cast<size_t>(o.scratch)], o.partAt, o.partSize, log))
      return false;
  }
  return true;
}

// Writes the JSON report into out; false when a part could not be read
// back.
bool writePackJson(FILE* out, const PackRun& run, const PackJobs& jobs, const RenameReport* renames) {
  JsonWriter w(out);
  beginJsonObject(w);
  writeJsonHead(w, jobs.setType, jobs.verbose);
  writeJsonPacks(w, run);
  writeJsonKey(w, "changed-listings");
  beginJsonArray(w);
  bool complete = true;
  for (size_t i = 0; i < run.pairs.size() && complete; ++i) {
    const ListingPair& p = run.pairs[i];
    if (p.status != PairStatus::kPaired || !p.changed || !jobs.outcomes[i].shown) continue;
    const PairOutcome& o = jobs.outcomes[i];
    beginJsonSplice(w);
    complete = o.scratch >= 0 &&
               copyPart(jobs.scratch[static_cast<size_t>(o.scratch)], o.jsonAt, o.jsonSize, out);
  }
  endJsonArray(w);
  if (renames) writeJsonRenamedFiles(w, *renames);
  endJsonObject(w);
  finishJson(w);
  return complete;
}

// Writes the web page into out: the pack's summary, table and moved
// games, each changed pair's part spliced from its scratch file in key
// order, the renamed files; false when a part could not be read back.
bool writePackHtml(FILE* out, const CommandLineOptions& options, const PackRun& run, const PackJobs& jobs,
                   const RenameReport* renames, const std::string& collectionLine) {
  HtmlWriter w(out);
  beginHtmlPage(w, htmlPageTitle(run.oldSide.path, run.newSide.path));
  writeHtmlFilterBox(w);
  std::vector<int> partIds(run.pairs.size(), 0);
  for (size_t i = 0; i < run.pairs.size(); ++i)
    if (run.pairs[i].status == PairStatus::kPaired && run.pairs[i].changed && jobs.outcomes[i].shown)
      partIds[i] = jobs.outcomes[i].htmlPart;
  writeHtmlPacks(w, run, options.setType, options.verbose, options.withDisks, collectionLine, partIds);
  finishHtml(w);
  bool complete = true;
  for (size_t i = 0; i < run.pairs.size() && complete; ++i) {
    const ListingPair& p = run.pairs[i];
    if (p.status != PairStatus::kPaired || !p.changed || !jobs.outcomes[i].shown) continue;
    const PairOutcome& o = jobs.outcomes[i];
    complete = o.scratch >= 0 &&
               copyPart(jobs.scratch[static_cast<size_t>(o.scratch)], o.htmlAt, o.htmlSize, out);
  }
  if (renames) writeHtmlRenamedFiles(w, *renames);
  endHtmlPage(w);
  return complete;
}

// Whether path names a listing of either pack that is a file of its own
// (a folder's).
bool namesAListing(const char* path, const PackRun& run) {
  if (isStandardOutput(path)) return false;
  for (const PackSide* side : {&run.oldSide, &run.newSide})
    for (const SideListing& l : side->listings)
      if (l.held == kNoPosition && sameRegularFile(path, l.name.c_str())) return true;
  return false;
}

// The JSON report and the web page that were asked for (side_outputs.h),
// in that order, never over a listing of either pack; true when one
// failed (its message printed).
bool packSideFilesFail(const CommandLineOptions& options, const PackRun& run, const PackJobs& jobs,
                       const RenameReport* renames, const std::string& collectionLine) {
  const auto json = [&](FILE* out) { return writePackJson(out, run, jobs, renames); };
  const auto html = [&](FILE* out) { return writePackHtml(out, options, run, jobs, renames, collectionLine); };
  const SideOutput outputs[] = {sideOutput(options.jsonPath, json), sideOutput(options.htmlPath, html)};
  SideOutputBounds bounds;
  bounds.oldFile = run.oldSide.path.c_str();
  bounds.newFile = run.newSide.path.c_str();
  bounds.logPath = jobs.logPath;
  bounds.forbidden = [](const void* r, const char* path) {
    return namesAListing(path, *static_cast<const PackRun*>(r));
  };
  bounds.forbiddenContext = &run;
  return sideOutputsFail(outputs, bounds);
}

// The renames of the whole run, in the report's order: the listings whose
// folder is renamed (a pair of two keys with different folders), the games
// moved between listings, then each pair's renamed games in key order.
void gatherPackRenames(const PackRun& run, const PackJobs& jobs, RenameRequests& requests) {
  requests.inListingFolders = true;
  for (const ListingPair& p : run.pairs) {
    if (p.status != PairStatus::kPaired) continue;
    const std::string_view oldFolder = listingFolderName(run.oldSide.listings[p.oldListing].key);
    if (oldFolder != listingFolderName(p.key)) addFolderRename(requests, oldFolder, listingFolderName(p.key));
  }
  for (const MovedGame& m : run.moved)
    addGameRename(requests, listingFolderName(m.oldKey), m.oldName, listingFolderName(m.newKey), m.newName);
  for (const PairOutcome& o : jobs.outcomes) appendRenames(requests, o.renames);
}

// Reads both sides, the new one on a second thread when one can be had;
// the old side's messages come first.
int readPackSides(PackRun& run, ArchiveFiles& oldHeld, ArchiveFiles& newHeld) {
  HeldLines held;
  std::thread second;
  int newFailed = 1;
  bool holding = holdLines(held);
  if (holding && !startSecondThread(second, [&] { newFailed = readPackSide(run.newSide, newHeld, &held); }))
    holding = false;
  const int oldFailed = readPackSide(run.oldSide, oldHeld, nullptr);
  if (!holding) return oldFailed + readPackSide(run.newSide, newHeld, nullptr);
  second.join();
  if (held.lost) {  // read it again, printing as it goes
    PackSide fresh;
    fresh.path = run.newSide.path;
    run.newSide = std::move(fresh);
    newHeld = ArchiveFiles();
    return oldFailed + readPackSide(run.newSide, newHeld, nullptr);
  }
  printHeldLines(held);
  return oldFailed + newFailed;
}

bool prepareUpdateDir(const char* dir) {
  std::error_code error;
  const std::string text(dir);
  const std::filesystem::path path(std::u8string(text.begin(), text.end()));
  std::filesystem::create_directories(path, error);
  if (std::filesystem::is_directory(path, error)) return true;
  std::printf("Error opening %s for writing\n", dir);
  return false;
}

// Pairs the listings renamed (renamed_listings.h): each such pair takes
// its place in key order with its outcome and records, is compared as
// a pair, and the moved games are found again.
void pairRenamed(PackRun& run, PackJobs& jobs, std::vector<GameRecords>& records) {
  const std::vector<RenamedListing> renamed = findRenamedListings(run, records);
  if (renamed.empty()) return;
  const std::vector<uint32_t> order = pairRenamedListings(run, renamed);
  std::vector<PairOutcome> outcomes;
  std::vector<GameRecords> kept;
  std::vector<size_t> rerun;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool merged = run.pairs[i].byContent;
    outcomes.push_back(merged ? PairOutcome() : std::move(jobs.outcomes[order[i]]));
    kept.push_back(merged ? GameRecords() : std::move(records[order[i]]));
    if (merged) rerun.push_back(i);
  }
  jobs.outcomes = std::move(outcomes);
  records = std::move(kept);
  runPackJobsOf(run, jobs, rerun);
  for (size_t i : rerun) records[i] = std::move(jobs.outcomes[i].games);
  findMovedGames(run, records);
}

}  // namespace

int runPackComparison(const CommandLineOptions& options, ArchiveFiles& oldHeld, ArchiveFiles& newHeld) {
  const char* oldPath = options.oldPath;
  const char* newPath = options.newPath;
  const char* updateDir = options.updatePath;
  const char* jsonPath = options.jsonPath;
  const char* logPath = options.logPath;
  PackRun run;
  run.oldSide.path = oldPath;
  run.newSide.path = newPath;
  PackJobs jobs;
  try {
    if (const int failed = readPackSides(run, oldHeld, newHeld)) return failed;
    if (updateDir && !prepareUpdateDir(updateDir)) return 1;
    pairListings(run);
    std::printf("Comparing %llu listings of %s with %llu listings of %s...\n",
                static_cast<unsigned long long>(run.oldSide.listings.size()), oldPath,
                static_cast<unsigned long long>(run.newSide.listings.size()), newPath);
    std::fflush(stdout);
    jobs.setType = options.setType;
    jobs.verbose = options.verbose;
    jobs.withDisks = options.withDisks;
    jobs.logPath = logPath;
    jobs.withJson = jsonPath != nullptr;
    jobs.withHtml = options.htmlPath != nullptr;
    jobs.withRenames = !options.renameDirs.empty();
    jobs.collectionDirs = options.collectionDirs;
    jobs.collectionOnly = options.collectionOnly;
    if (updateDir) jobs.updateDir = updateDir;
    jobs.oldHeld = &oldHeld;
    jobs.newHeld = &newHeld;
    runPackJobs(run, jobs);
  } catch (const std::bad_alloc&) {
    std::printf("Not enough memory\n");
    return 1;
  }
  std::vector<GameRecords> records;
  bool outOfMemory = false;
  RenameRequests requests;
  RenameReport renames;
  try {
    records.reserve(jobs.outcomes.size());
    for (PairOutcome& o : jobs.outcomes) records.push_back(std::move(o.games));
    findMovedGames(run, records);
    pairRenamed(run, jobs, records);
    if (jobs.withRenames) {
      gatherPackRenames(run, jobs, requests);
      setPackRenamesDigest(requests);
    }
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  records.clear();
  int failures = 0;
  CollectionCounts counts;
  for (const PairOutcome& o : jobs.outcomes) {
    std::fputs(o.console.c_str(), stdout);
    failures += o.failures;
    counts.present += o.counts.present;
    counts.sets += o.counts.sets;
  }
  std::string collectionLine;  // with -c: the console's line, which the page repeats
  if (!options.collectionDirs.empty()) {
    collectionLine = collectionText(counts, options.collectionDirs.size());
    std::printf("%s\n", collectionLine.c_str());
  }
  int status = failures || run.oldSide.unreadArchives || run.newSide.unreadArchives ? 1 : 0;
  FILE* log = outOfMemory || jobs.scratchFailed || namesAListing(logPath, run)
                  ? nullptr
                  : openLog(logPath, oldPath, newPath);
  if (outOfMemory || jobs.scratchFailed) {
    std::printf("Not enough memory\n");
    status = 1;
  } else if (!log) {
    std::printf("Error opening %s for writing\n", outputName(logPath));
    status = 1;
  } else {
    std::setvbuf(log, nullptr, _IOFBF, kLogBuffer);
    bool complete = false;
    int renameFailures = 0;
    try {
      complete = writePackLog(log, run, jobs);
      if (complete && jobs.withRenames && status == 0) {
        renameFailures = renameAfterReport(log, options, requests, renames);
      } else if (jobs.withRenames) {
        std::printf("No entries renamed: the run is not complete\n");
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
    const bool writeFailed = std::ferror(log) != 0 || !complete;
    const bool closeFailed = std::fclose(log) != 0;
    if (outOfMemory) {
      emptyOutput(logPath, "w");
      std::printf("Not enough memory\n");
      status = 1;
    } else if (writeFailed || closeFailed) {
      emptyOutput(logPath, "w");
      std::printf("Error writing %s\n", outputName(logPath));
      status = 1;
    } else if (packSideFilesFail(options, run, jobs, jobs.withRenames ? &renames : nullptr, collectionLine)) {
      status = 1 + renameFailures;
    } else if (packHasDifferences(run)) {
      std::printf("\nReport has been written to %s\n", outputName(logPath));
      status += renameFailures;
    } else {
      std::printf("\nNo differences found\n");
      status += renameFailures;
    }
  }
  for (FILE* f : jobs.scratch) std::fclose(f);
  return status;
}
