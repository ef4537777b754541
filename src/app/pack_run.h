// A run on two packs of listings: every listing of the old pack paired
// with its counterpart of the new one and compared, one report for all.
#ifndef ROMDELTA_APP_PACK_RUN_H_
#define ROMDELTA_APP_PACK_RUN_H_

#include "app/run_comparison.h"

// Reads both packs, pairs their listings, compares each pair (on several
// threads), writes romdelta.log (the "Listings" and "Moved between
// listings" sections, then each changed pair's part) and, with updateDir,
// one update datafile per changed pair whose collection lacks ROM files,
// at updateDir/KEY.dat. Returns 0 after a complete run; 1 when a pack
// cannot be read, or any listing failed to load, or the log or a datafile
// could not be written.
int runPackComparison(SetType setType, const char* oldPath, const char* newPath, bool verbose,
                      const char* updateDir);

#endif  // ROMDELTA_APP_PACK_RUN_H_
