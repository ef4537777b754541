// The report for the collection one has (-c DIR): the changes, the
// rebuild list and the CHD lists cut, once and before any writer, to the
// sets the collection holds, so that the log, the update datafile, the
// JSON report and every later writer follow from the same kept records
// (no writer filters on its own).
//
// The collection is the set names its folders hold (read by the program,
// collection_folders.h), sorted and each once. A set is held when its name
// is among them: byte for byte where the folders' file system tells names
// apart by case (Linux), ASCII letters in any case where it does not
// (Windows).
//
// What is kept:
//  - a GameChange (and a GameDiskChange) whose old game's set is held,
//    under its old name (a renamed game counts by it); in the summary and
//    for merged sets also one whose old parent's set is held (a merged
//    collection holds the clones in the parent's ZIP); with a set type,
//    also one of "Games requiring new/fixed ROMs" whose new ROMs a held
//    set needs (neededSets below);
//  - an added game (no old game) always, since additions are what the
//    collection does not have yet; with --collection-only never;
//  - a rebuild entry whose ZIP is held (collectionHolds on its name);
//  - a CHD path "folder/disk" to get whose folder is held, or names no
//    old game (a new game's, kept as additions are); one to move or no
//    longer needed whose old folder is held.
// BIOS and device sets are sets like any other: kept when present.
//
// Nothing is allocated per game: the kept records are copied into the
// kept tables, their ROM and disk changes renumbered.
#ifndef ROMDELTA_REPORT_COLLECTION_FILTER_H_
#define ROMDELTA_REPORT_COLLECTION_FILTER_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "compare/compare.h"
#include "report/report.h"
#include "report/report_plan.h"

struct CollectionView {
  std::span<const std::string_view> names;  // sorted by compareSetNames, each once
  bool caseBlind = false;                   // the folders' file system: names in any case alike
  bool additionsLeftOut = false;            // --collection-only
};

// The order of set names in a collection: bytes, or with caseBlind ASCII
// letters folded to lower case first. Negative, 0 or positive.
int compareSetNames(std::string_view a, std::string_view b, bool caseBlind);

// Whether the collection holds the set of this name.
bool collectionHolds(const CollectionView& collection, std::string_view set);

// The console's counts: the distinct set names of the old listing, and how
// many of them the collection holds.
struct CollectionCounts {
  int64_t present = 0;
  int64_t sets = 0;
};

// The sets whose new ROMs a held set needs in its own ZIP although the
// set itself is not held, sorted by compareSetNames: with non-merged sets,
// the parent of each held clone (a non-merged ZIP holds its parent's
// ROMs). Empty in the other modes. Fills counts.
std::vector<std::string_view> neededSets(const Dat& oldDat, SetType setType,
                                         const CollectionView& collection, CollectionCounts& counts);

// Copies into `kept` the GameChanges and GameDiskChanges of `all` that
// the collection keeps (see above), in table order, with their ROM and
// disk changes. May throw std::bad_alloc.
void keepCollectionChanges(const Changes& all, SetType setType, const CollectionView& collection,
                           std::span<const std::string_view> needed, Changes& kept);

// Cuts the lists to the collection (see above): the rebuild list and the
// CHD lists. May throw std::bad_alloc.
void keepCollectionLists(const Dat& oldDat, const CollectionView& collection, ReportLists& lists);

#endif  // ROMDELTA_REPORT_COLLECTION_FILTER_H_
