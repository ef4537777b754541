// One comparison run, from loading both listings to the closing line.
//
// This folder (app) is the program itself: the command line (main.cc), the
// run driver and loading the two listings side by side. It uses every other
// part: the front door of the listings (listing), their records
// (listing/dat), the comparison (compare) and the report (report). No other
// part uses it.
#ifndef ROMDELTA_APP_RUN_COMPARISON_H_
#define ROMDELTA_APP_RUN_COMPARISON_H_

#include <cstdio>

struct Changes;
struct Dat;

// The report mode chosen on the command line.
using SetType = int;
constexpr SetType SET_NONE = 0;       // summary report
constexpr SetType SET_NONMERGED = 1;  // -n
constexpr SetType SET_SPLIT = 2;      // -s
constexpr SetType SET_MERGED = 3;     // -m

// Loads both listings, pairs and compares their games, writes romdelta.log
// in the current directory, then, when updatePath is given, the update
// datafile to updatePath, and prints the closing line. withDisks (-d) adds
// the disks: their comparison, the "CHD changes" section and the update
// datafile's disks. Returns the failure count: 0 after a complete run,
// whether or not differences were found.
int runComparison(SetType setType, const char* oldPath, const char* newPath, bool verbose,
                  const char* updatePath = nullptr, bool withDisks = false);

// Writes the sections of the report plan for the set type: the four summary
// sections for SET_NONE, else the set type's rebuild list and the two game
// lists. verbose reaches the summary sections only. Given the new listing
// (disks asked for), the "CHD changes" section follows, with its disk lines
// when verbose or a set type is chosen and its CHD lists for a set type.
void writeReport(FILE* log, SetType setType, bool verbose, const Dat& oldDat,
                 const Changes& changes, const Dat* newDat = nullptr);

#endif  // ROMDELTA_APP_RUN_COMPARISON_H_
