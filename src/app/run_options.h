// The options of one run, as the command line gave them: one record,
// filled by parseCommandLine (options_parser.h) and handed whole to the
// single-pair run (run_comparison.h) and the pack run (pack_run.h).
//
// The paths point into the process's arguments, which outlive the run.
// An option not given leaves its field at the default below; a new option
// adds one field here, its letter and long name to the parser's tables,
// and its line to the usage and help texts (usage_text.cc).
#ifndef ROMDELTA_APP_RUN_OPTIONS_H_
#define ROMDELTA_APP_RUN_OPTIONS_H_

#include <vector>

#include "report/report_plan.h"

// The log's name when -o is not given, in the current folder.
constexpr const char* kLogName = "romdelta.log";

struct CommandLineOptions {
  SetType setType = SET_NONE;     // -m, -s, -n
  bool verbose = false;           // -v
  bool withDisks = false;         // -d: the disks (CHDs) compared and reported
  const char* oldPath = nullptr;  // the two listings, or the two packs
  const char* newPath = nullptr;
  const char* updatePath = nullptr;  // -u: the update datafile, or a pack run's folder of them
  const char* jsonPath = nullptr;    // -j: the JSON report
  const char* htmlPath = nullptr;    // --html: the report as a web page
  const char* logPath = kLogName;    // -o: the log; "-" is standard output
  std::vector<const char*> renameDirs;  // -r, in the order given: the collection folders
  bool dryRun = false;                  // --dry-run: the renames planned and reported, not made
  std::vector<const char*> collectionDirs;  // -c, in the order given: the collection's folders
  bool collectionOnly = false;              // --collection-only: the additions left out too
};

// Whether the log goes to standard output (-o -).
inline bool logToStandardOutput(const CommandLineOptions& options) {
  return options.logPath[0] == '-' && options.logPath[1] == '\0';
}

#endif  // ROMDELTA_APP_RUN_OPTIONS_H_
