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
//    collection holds the clones in the parent's ZIP);
//  - an added game (no old game) always, since additions are what the
//    collection does not have yet; with --collection-only never;
//  - a rebuild entry whose ZIP is held, or the ZIP it is rebuilt from (a
//    renamed set's old ZIP; for a new merged ZIP the old parent's);
//  - an entry of "Games requiring new/fixed ROMs" whose game is kept, whose
//    ZIP is held (or the ZIP it is rebuilt from), or whose new ROMs a held
//    set's ZIP holds too (neededSets below: the collector must fetch the
//    ROM even without the set itself); its GameChange is then kept too;
//  - an entry of "Game additions (new ROMs required)" unless
//    --collection-only;
//  - a CHD path "folder/disk" to get whose folder is held, or names no
//    old game (a new game's, kept as additions are, but with
//    --collection-only); a move "old -> new" whose old or new folder is
//    held; a path no longer needed whose folder is held.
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

// The sets whose new ROMs a held set's ZIP holds although the set itself
// may not be held, sorted by compareSetNames: with the non-merged types,
// every set reached from a held set by romof (its parent, its parent's
// BIOS; with --separate-bios not past a BIOS set), and with -f also every
// device it uses, followed through the devices' own references and their
// romof (each game reached once, so loops end). Empty in the other modes.
// Fills counts.
std::vector<std::string_view> neededSets(const Dat& oldDat, SetType setType,
                                         const CollectionView& collection, CollectionCounts& counts);

// Cuts the report to the collection (see above), once, before any writer:
// copies into `kept` the GameChanges and GameDiskChanges of `all` that it
// keeps, in table order with their ROM and disk changes, and cuts `lists`
// (made from `all`): the rebuild list, the two game lists (their entries
// renumbered to `kept`, whose table holds every change they name) and the
// CHD lists. Fills counts. May throw std::bad_alloc.
void keepCollection(const Changes& all, const Dat& oldDat, const CollectionView& collection,
                    Changes& kept, ReportLists& lists, CollectionCounts& counts);

#endif  // ROMDELTA_REPORT_COLLECTION_FILTER_H_
