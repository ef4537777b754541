// The file names of a pack run's update datafiles (-u DIR): one per pair
// of listings, below DIR.
#ifndef ROMDELTA_APP_UPDATE_FILE_NAMES_H_
#define ROMDELTA_APP_UPDATE_FILE_NAMES_H_

#include <string>
#include <vector>

#include "pack/pack.h"

// The path of the update datafile of every entry of `pairs` (in their
// order; empty for an entry that is not a pair of listings).
std::vector<std::string> updateDatafilePaths(const std::string& updateDir,
                                             const std::vector<ListingPair>& pairs);

#endif  // ROMDELTA_APP_UPDATE_FILE_NAMES_H_
