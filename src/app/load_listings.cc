// Loading the two listings side by side.
//
// The two listings are independent until they are paired, so the new one
// is loaded on a second thread while the old one loads on this one: on a
// machine with two or more processors a run then takes about the time of
// the larger listing instead of the sum of both. The console must not show
// that: the second thread appends its lines to a buffer in memory (the
// listing's HeldLines), which is copied to standard output once the old
// listing has loaded, and dropped
// when the old listing failed (a sequential run would never have started
// the new listing). The old listing's "Loading" line is printed as it
// starts, so the console shows progress as before.
//
// Only a new listing in a regular file (or in an archive that is one) is
// loaded side by side: its load
// ends on its own, soon, so a run whose old listing fails still ends
// promptly. A pipe (say, a decompressor's output) may take as long as its
// writer likes, or never end, and so is loaded after the old listing, as
// is everything when no thread can be had. Held lines that are lost (no
// memory to hold them) are made good by loading the new listing again,
// printing as it goes.
#include "app/load_listings.h"

#include <sys/stat.h>

#include <cstdio>
#include <system_error>
#include <thread>

#include "listing/listing.h"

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
  int newFailed = 1;
  std::thread second;
  try {
    second = std::thread([&newDat, &newFailed, &held] { newFailed = loadDat(newDat, &held); });
  } catch (const std::system_error&) {
    return loadOneAfterTheOther(oldDat, newDat);
  }
  const int oldFailed = loadDat(oldDat);
  second.join();
  int failed = oldFailed;
  if (failed == 0) {
    if (!held.lost) {
      std::fwrite(held.text.data(), 1, held.text.size(), stdout);
      failed = newFailed;
    } else {  // the new listing's lines are lost: load it again, printing them
      freeDat(newDat);
      failed = loadDat(newDat);
    }
  }
  return failed;
}
