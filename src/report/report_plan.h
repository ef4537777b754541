// The report plan: the sections each mode writes and what each selects.
//
// The log (the app's writeReport) and the JSON report (json_report.cc)
// both read these tables, so a game, ZIP or ROM is selected by one rule
// wherever it is shown. A GameChange belongs to a summary section when its
// flags share a bit with the section's mask; to a set-type game list when
// they share a bit with the list's mask and it has a new game; the rebuild
// list of a set type gathers the old games its own-set mask selects and the
// parents of those its parent-set mask selects (rebuildList, report.h).
#ifndef ROMDELTA_REPORT_REPORT_PLAN_H_
#define ROMDELTA_REPORT_REPORT_PLAN_H_

#include <cstdint>

#include "compare/compare.h"

// The report mode chosen on the command line.
using SetType = int;
constexpr SetType SET_NONE = 0;       // summary report
constexpr SetType SET_NONMERGED = 1;  // -n
constexpr SetType SET_SPLIT = 2;      // -s
constexpr SetType SET_MERGED = 3;     // -m

// The masks of the two summary sections that name ROM files a collection
// lacks: "Games requiring additional ROMs" and "Game additions".
constexpr uint32_t kRomAdditionsMask = CHG_ROM_ADDED;
constexpr uint32_t kGameAdditionsMask = CHG_GAME_ADDED;

struct SummarySection {
  uint32_t mask;
  const char* title;   // in the log
  const char* key;     // in the JSON report
  bool marksAddedRoms;  // its verbose ROM lines mark added ROMs found in the old listing
};

// The four summary sections, in the log's order.
inline constexpr SummarySection kSummarySections[] = {
    {CHG_GAME_REMOVED, "Game removals", "game-removals", false},
    {0x55C6, "Games affected by set reorganisation", "set-reorganisation", false},
    {kRomAdditionsMask, "Games requiring additional ROMs", "additional-roms", true},
    {kGameAdditionsMask, "Game additions", "game-additions", false},
};

struct RebuildPlan {
  uint32_t ownMask;
  uint32_t parentMask;
  const char* title;
};

inline RebuildPlan rebuildPlanFor(SetType setType) {
  switch (setType) {
    case SET_MERGED:
      return {0x0000, 0x0454, "Merged set changes (just rebuild the ZIPs)"};
    case SET_SPLIT:
      return {0x04D2, 0x0100, "Split set changes (just rebuild the ZIPs)"};
    default:
      return {0x5452, 0x0000, "Non-merged set changes (just rebuild the ZIPs)"};
  }
}

struct GameListPlan {
  uint32_t mask;
  const char* title;  // in the log
  const char* key;    // in the JSON report
};

// The two game lists that follow the rebuild list, in the log's order.
inline constexpr GameListPlan kGameLists[] = {
    {CHG_ROM_ADDED, "Games requiring new/fixed ROMs (visit SYS2064!)", "new-roms"},
    {CHG_GAME_ADDED, "Game additions (new ROMs required)", "additions"},
};

// Whether the game list of this mask shows the GameChange's new game.
inline bool gameListSelects(uint32_t mask, const GameChange& c) {
  return (c.flags & mask) && c.newGame;
}

#endif  // ROMDELTA_REPORT_REPORT_PLAN_H_
