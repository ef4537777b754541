// Comparing the pairs of a pack run on several threads.
//
// Each entry of run.pairs that has a listing to load (a pair, a listing
// removed or added) is one job: its listings are loaded, a pair's games
// compared, its log part written (exactly as writeReport writes the log of
// a run on that pair alone) into the scratch file of the thread that ran
// it, its update datafile written, the names and ROM sets of its removed
// and added games kept for moved_games.h, and its listings released
// before the thread takes its next job. So at most one pair per thread is
// held at a time; the parts stay in the scratch files until the log is
// put together in key order, which makes the log the same whatever thread
// ran which job and however many there were. With -j, a changed pair's
// object of the JSON report ({"key", "report": the document a run on that
// pair alone writes}, laid out for its place in the pack document) follows
// its log part in the same scratch file and is spliced in the same way;
// with --html, so does its part of the page (pack_html.h), numbered in the
// order the parts are written, so that each has an id of its own.
// With -c, each pair reads the old listing's folder of every collection
// DIR (collection_folders.h) and writes the part of the changes and lists
// it keeps; a changed pair whose part is then empty has no part (its
// listing is still named among the changed ones).
// Console lines of a job (the
// messages of a load that failed, of a datafile that could not be written)
// are held in its outcome and printed in key order after all jobs.
#ifndef ROMDELTA_APP_PACK_JOBS_H_
#define ROMDELTA_APP_PACK_JOBS_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_comparison.h"
#include "listing/archive_files.h"
#include "pack/moved_games.h"
#include "pack/pack.h"
#include "rename/rename.h"
#include "report/collection_filter.h"

struct PairOutcome {
  std::string console;  // held console lines, printed after all jobs
  int failures = 0;     // listings that failed to load, datafiles not written
  int scratch = -1;     // the scratch file holding its part, or -1
  int64_t partAt = 0, partSize = 0;
  int64_t jsonAt = 0, jsonSize = 0;  // with -j: its JSON object, in the same scratch file
  int64_t htmlAt = 0, htmlSize = 0;  // with --html: its part of the page, there too
  int htmlPart = 0;                  // the number of that part (its id), 0 for none
  GameRecords games;
  RenameRequests renames;  // with -r: the pair's renamed games, with their listings' folders
  bool shown = false;      // a changed pair: its part holds anything (with -c, for the collection)
  CollectionCounts counts;  // with -c: the old listing's sets and those present
};

struct PackJobs {
  SetType setType = SET_NONE;
  bool verbose = false;
  bool withDisks = false;  // -d: each pair's disks compared and reported
  bool withJson = false;   // -j: each changed pair's JSON object written beside its part
  bool withHtml = false;   // --html: each changed pair's part of the page written there too
  int htmlParts = 0;       // the parts of the page numbered so far
  bool withRenames = false;  // -r: each pair's renamed games kept
  std::vector<const char*> collectionDirs;  // -c: each pair cut to its listing's folder in them
  bool collectionOnly = false;              // --collection-only
  std::string updateDir;  // empty: no update datafiles
  const char* logPath = kLogName;  // the log, which no update datafile may overwrite
  ArchiveFiles* oldHeld = nullptr;
  ArchiveFiles* newHeld = nullptr;
  std::vector<PairOutcome> outcomes;  // one per entry of run.pairs
  std::vector<FILE*> scratch;         // one per thread that ran
  bool scratchFailed = false;         // a scratch file could not be had or written
};

// Runs every job of run.pairs, setting each entry's oldFailed, newFailed
// and changed, and filling jobs.outcomes.
void runPackJobs(PackRun& run, PackJobs& jobs);

// The same for these entries of run.pairs alone, jobs.outcomes already
// holding one outcome per entry (those of the entries run are filled in).
void runPackJobsOf(PackRun& run, PackJobs& jobs, const std::vector<size_t>& entries);

#endif  // ROMDELTA_APP_PACK_JOBS_H_
