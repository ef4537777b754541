// The report plan: the sections each mode writes and what each selects.
//
// The log (the app's writeReport) and the JSON report (json_report.cc)
// both read these tables, so a game, ZIP or ROM is selected by one rule
// wherever it is shown. A GameChange belongs to a summary section when its
// flags share a bit with the section's mask. The set-type sections are
// read from the set-type records (set_type_result.h), made once from the
// ZIP contents.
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
constexpr SetType SET_FULL_NONMERGED = 4;        // -f: non-merged with every device's ROMs
constexpr SetType SET_NONMERGED_BIOS_APART = 5;  // -n --separate-bios

// Whether each ZIP of the set type holds a game alone (its own ROMs and
// its parent's): the non-merged types.
inline bool isNonMerged(SetType setType) {
  return setType == SET_NONMERGED || setType == SET_FULL_NONMERGED || setType == SET_NONMERGED_BIOS_APART;
}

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

// The title of the set type's rebuild list.
inline const char* rebuildTitleFor(SetType setType) {
  switch (setType) {
    case SET_MERGED: return "Merged set changes (just rebuild the ZIPs)";
    case SET_SPLIT: return "Split set changes (just rebuild the ZIPs)";
    case SET_FULL_NONMERGED: return "Full non-merged set changes (just rebuild the ZIPs)";
    default: return "Non-merged set changes (just rebuild the ZIPs)";
  }
}

struct GameListPlan {
  const char* title;  // in the log
  const char* key;    // in the JSON report
};

// The two game lists that follow the rebuild list, in the log's order
// (SetTypeResult::newRoms and ::additions, set_type_result.h).
inline constexpr GameListPlan kGameLists[] = {
    {"Games requiring new/fixed ROMs (visit SYS2064!)", "new-roms"},
    {"Game additions (new ROMs required)", "additions"},
};

#endif  // ROMDELTA_REPORT_REPORT_PLAN_H_
