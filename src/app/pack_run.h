// A run on two packs of listings: every listing of the old pack paired
// with its counterpart of the new one and compared, one report for all.
#ifndef ROMDELTA_APP_PACK_RUN_H_
#define ROMDELTA_APP_PACK_RUN_H_

#include "app/run_comparison.h"
#include "listing/archive_files.h"

// Reads both packs (options.oldPath, options.newPath), pairs their
// listings, compares each pair (on several threads), writes the log
// (options.logPath) (the "Listings" and "Moved between
// listings" sections, then each changed pair's part) and, with updateDir,
// one update datafile per changed pair whose collection lacks ROM files,
// below options.updatePath (see update_file_names.h). Returns 0 after a complete run; the number of
// packs that cannot be read or hold no listing; else 1 when any listing
// failed to load, or the log or a datafile could not be written.
// withDisks (-d) compares and reports each pair's disks as a run on the
// pair alone does. With jsonPath (-j), the run's JSON report is written
// there once the log has been (pack_json.h), with the checks a run on one
// pair has, and never over a listing of either pack. oldHeld and newHeld hold what whatNameHolds read of each.
int runPackComparison(const CommandLineOptions& options, ArchiveFiles& oldHeld, ArchiveFiles& newHeld);

#endif  // ROMDELTA_APP_PACK_RUN_H_
