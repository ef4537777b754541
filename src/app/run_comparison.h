// One comparison run, from loading both listings to the closing line.
//
// This folder (app) is the program itself: the command line (main.cc), the
// run driver and loading the two listings side by side. It uses every other
// part: the front door of the listings (listing), their records
// (listing/dat), the comparison (compare) and the report (report). No other
// part uses it.
#ifndef ROMDELTA_APP_RUN_COMPARISON_H_
#define ROMDELTA_APP_RUN_COMPARISON_H_

#include <cstddef>
#include <cstdio>

#include "app/run_options.h"
#include "report/report_plan.h"
#include "report/set_type_result.h"

struct ArchiveFiles;
struct Changes;
struct CollectionNames;
struct ReportLists;
struct Dat;
struct HeldLines;

constexpr size_t kLogBuffer = 1 << 20;

// Loads both listings (options.oldPath, options.newPath), pairs and
// compares their games, writes the log (options.logPath), then, when
// updatePath is given, the update datafile to updatePath, when jsonPath
// is given, the JSON report to jsonPath, and prints the closing line.
// withDisks (-d) adds the disks: their comparison, the "CHD changes"
// section, the update datafile's disks and the JSON report's. oldLooked
// and newLooked, when given, hold what a look at each name found
// (whatNameHolds): a compressed tar's files, read already, which its load
// then reads from there (initDat). With a collection (-c, its folders
// checked already), their names are read beside the loads, the changes
// and lists cut to them once, before any writer (keepCollectionChanges),
// and the collection's console line printed. Returns the failure count: 0
// after a complete run, whether or not differences were found.
int runComparison(const CommandLineOptions& options, ArchiveFiles* oldLooked = nullptr,
                  ArchiveFiles* newLooked = nullptr);

// What a pair's writers show, made once before any of them: its changes,
// or given a collection (-c) those it keeps (into `kept`), and the lists
// beside them (buildReportLists, cut to the collection), the newDat's
// disks with withDisks. counts gets the collection's counts.
struct CollectionCounts;
const Changes& shownChanges(SetType setType, bool withDisks, const CollectionNames* collection,
                            bool collectionOnly, const Dat& oldDat, const Dat& newDat,
                            const Changes& changes, Changes& kept, ReportLists& lists,
                            CollectionCounts& counts);

// Writes the sections of the report plan for the set type of `sets`: the
// four summary sections for SET_NONE, else the set type's rebuild list and
// the two game lists as the records hold them. verbose reaches the summary sections only. Given the new listing
// (disks asked for), the "CHD changes" section follows, with its disk lines
// when verbose or a set type is chosen and its CHD lists for a set type.
// Given `chdLists` (ReportLists, perhaps cut to a collection), the CHD
// lists are those.
struct ChdLists;
void writeReport(FILE* log, const SetTypeResult& sets, bool verbose, const Dat& oldDat,
                 const Changes& changes, const Dat* newDat = nullptr,
                 const ChdLists* chdLists = nullptr);

// Writes the update datafile to path, from the listings named oldPath and
// newPath (with oldDat, disks asked for: their disks too). Prints one
// message (to standard output, or into `held`) and returns 1 when it
// cannot be opened, written or closed, or names either listing or the log
// (logPath);
// one that cannot be finished is left empty.
int writeUpdateFile(const char* path, const char* oldPath, const char* newPath, const char* logPath,
                    const Dat& newDat, const Changes& changes, const Dat* oldDat = nullptr,
                    HeldLines* held = nullptr, const SetTypeResult* sets = nullptr);

// Opens the log at logPath for writing, or returns nullptr when it cannot
// be opened or names the file of either listing (oldFile, newFile).
FILE* openLog(const char* logPath, const char* oldFile, const char* newFile);

#endif  // ROMDELTA_APP_RUN_COMPARISON_H_
