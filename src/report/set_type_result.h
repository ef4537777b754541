// The set-type records: what a set-type report names, computed once from
// the content of every ZIP (zip_contents.h) of both listings, before any
// writer; the log, the JSON report, the update datafile and any later
// writer read these records and never select again.
//
// The rule: the report names exactly the ZIPs whose content changes. A new
// listing's ZIP has as counterpart the old ZIP the collection holds for it:
// the old ZIP of the same name when there is one; else the old ZIP of the
// old game paired with its owner (the pairing of the same name when the
// comparison made several, else the first; a game no comparison touched
// pairs with its old namesake), when that game owned a ZIP (in -m: was a
// parent) and no other new ZIP took it by name. A ZIP changes when its
// content (name and CRC of each file) differs from its counterpart's, when
// its name does (a rename), when it has none (new), and an old ZIP that no
// new ZIP took is gone.
//
// The three sections together name every changed ZIP:
//  - newRoms: the GameChanges whose new game owns a new ROM with a dump
//    (an added ROM without a merge name) and whose ZIP changes;
//  - additions: the added games that bring a file into their ZIP and whose
//    ZIP changes;
//  - rebuild: every other changed ZIP, and a changed ZIP that the two game
//    lists do not explain whole: one that loses a file, is renamed, or gains
//    a file that is neither a new ROM of a listed game nor a file an added
//    game brings (ownZipFiles) into that ZIP. An existing ZIP is named as
//    the collection holds it (old name, old description); a ZIP only the
//    new listing has (in -m, a clone become a parent) by its new name and
//    description. Sorted by ZIP name byte-wise, each name once.
//
// Interface for writers and filters: buildSetTypeResult, then the three
// vectors. RebuildEntry::rebuiltFrom is the old ZIP the files come from
// (the ZIP itself; a renamed set's old name; for a new merged ZIP the old
// parent's); GameListEntry::zip is the ZIP (new name) the game's files go
// into, rebuiltFrom its counterpart's name (empty when it has none).
#ifndef ROMDELTA_REPORT_SET_TYPE_RESULT_H_
#define ROMDELTA_REPORT_SET_TYPE_RESULT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "compare/compare.h"
#include "report/report_plan.h"

// One ZIP of a rebuild list: its name (without ".zip"), its description
// and the old ZIP it is rebuilt from.
struct RebuildEntry {
  std::string_view zipName;
  std::string_view description;
  std::string_view rebuiltFrom;
};

// One game of a set-type game list: its GameChange (position in
// Changes::games; its new game is the one shown) and its ZIP.
struct GameListEntry {
  uint32_t change;
  std::string_view zip;
  std::string_view rebuiltFrom;
};

struct SetTypeResult {
  SetType setType = SET_NONE;
  std::vector<RebuildEntry> rebuild;
  std::vector<GameListEntry> newRoms;    // in table order
  std::vector<GameListEntry> additions;  // in table order
};

// Fills the records of the set type (all empty for SET_NONE). Throws
// std::bad_alloc when memory runs out.
void buildSetTypeResult(SetType setType, const Dat& oldDat, const Dat& newDat, const Changes& changes,
                        SetTypeResult& result);

// The game list of kGameLists[i].
inline const std::vector<GameListEntry>& gameListOf(const SetTypeResult& result, size_t i) {
  return i == 0 ? result.newRoms : result.additions;
}

#endif  // ROMDELTA_REPORT_SET_TYPE_RESULT_H_
