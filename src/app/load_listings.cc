// Loading the two listings side by side.
//
// The two listings are independent until they are paired, so the new one
// is loaded on a second thread while the old one loads on this one: on a
// machine with two or more processors a run then takes about the time of
// the larger listing instead of the sum of both. The console must not show
// that: the second thread holds its lines in memory (HeldLines), which are
// written to standard output once the old listing has loaded, and dropped
// when the old listing failed (a sequential run would never have started
// the new listing). The old listing's "Loading" line is printed as it
// starts, so the console shows progress as before.
//
// Only a new listing in a regular file (or in an archive that is one) is
// loaded side by side: its load
// ends on its own, soon, so a run whose old listing fails still ends
// promptly. A pipe (say, a decompressor's output) may take as long as its
// writer likes, or never end, and so is loaded after the old listing, as
// is everything when no thread or room for held lines can be had (see
// system/system.h). Held lines that are lost (their buffer could not grow)
// are made good by loading the new listing again, printing as it goes.
#include "app/load_listings.h"

#include <sys/stat.h>

#include <thread>

#include "listing/listing.h"
#include "system/system.h"

namespace {

int loadOneAfterTheOther(Dat& oldDat, Dat& newDat) {
  int failed = loadDat(oldDat);
  if (failed == 0) failed = loadDat(newDat);
  return failed;
}

}  // namespace

int loadListings(Dat& oldDat, Dat& newDat) {
  struct stat st;
  if (stat(listingFilePath(newDat).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return loadOneAfterTheOther(oldDat, newDat);
  HeldLines held;
  if (!holdLines(held)) return loadOneAfterTheOther(oldDat, newDat);
  int newFailed = 1;
  std::thread second;
  if (!startSecondThread(second, [&newDat, &newFailed, &held] { newFailed = loadDat(newDat, &held); }))
    return loadOneAfterTheOther(oldDat, newDat);
  const int oldFailed = loadDat(oldDat);
  second.join();
  int failed = oldFailed;
  if (failed == 0) {
    if (!held.lost) {
      printHeldLines(held);
      failed = newFailed;
    } else {  // the new listing's lines are lost: load it again, printing them
      freeDat(newDat);
      failed = loadDat(newDat);
    }
  }
  return failed;
}
