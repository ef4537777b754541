// The collection one has (-c DIR, --collection DIR): the set names its
// folders hold, read in one place, once, before anything is loaded.
//
// An entry of a DIR names a set when it is a file NAME.zip or NAME.7z (the
// extension in any case) or a folder NAME (a link followed), what the
// emulator itself loads: the set NAME. A set present both as NAME.zip and
// as the folder NAME, or in two DIRs, is one set. Other entries (a
// readme, a NAME.rar, a file without extension) name no set and are passed
// over, and so are names that are not safe or valid as a set's name (empty
// before the extension, "." or "..", not UTF-8, and on Windows its
// forbidden characters and device names). Case: where the file system
// tells names apart by case (Linux) a name matches a set byte for byte,
// "Pacman.zip" no set "pacman"; on Windows letters match in any case, as
// its file systems find them.
//
// The DIRs are checked before anything is loaded, and a run on one pair
// reads their names beside the loads, on a second thread where one can be
// had (a folder of 60,000 entries takes some 20 ms to read).
//
// The names are held in one buffer, the bytes as the folders gave them
// (each ended by a NUL), and one sorted table of views into it, each set
// once: a DIR of 200,000 entries is read once and holds no more than its
// names. In a run on two packs, each DIR holds one folder per listing,
// named as -r names them (listingFolderName): each pair reads its own.
#ifndef ROMDELTA_APP_COLLECTION_FOLDERS_H_
#define ROMDELTA_APP_COLLECTION_FOLDERS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/collection_filter.h"

struct CollectionNames {
  std::string text;                     // the entries' names, each ended by a NUL
  std::vector<std::string_view> names;  // the set names, sorted (compareSetNames), each once
  bool caseBlind = false;
};

// Checks that every DIR is a folder that can be read, printing one line
// for each that is not ("Error opening DIR: no such folder", "...: not a
// folder", "Error reading DIR: " and the system's message). Returns how
// many are not.
int checkCollectionFolders(const std::vector<const char*>& dirs);

// Reads the set names of every DIR's entries into `collection` (a run on
// one pair; it may run beside the loads, once the DIRs are checked). A DIR
// that cannot be read after all adds its "Error reading" line to `held`.
// Returns how many could not be read.
int readCollection(const std::vector<const char*>& dirs, CollectionNames& collection, std::string& held);

// Reads the set names of the listing folder `folder` of each DIR (a pair
// of a run on two packs); a DIR without that folder, or one that cannot
// be read, adds none.
void readListingCollection(const std::vector<const char*>& dirs, std::string_view folder,
                           CollectionNames& collection);

// The collection as the filter takes it.
CollectionView collectionView(const CollectionNames& collection, bool additionsLeftOut);

// The console line: "Collection: 5,012 of 45,293 sets present (2
// folders)", which the web page repeats; collectionText without its line
// end.
std::string collectionText(const CollectionCounts& counts, size_t folders);
void printCollectionLine(const CollectionCounts& counts, size_t folders);

#endif  // ROMDELTA_APP_COLLECTION_FOLDERS_H_
