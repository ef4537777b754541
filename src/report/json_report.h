// The parts of the JSON report (json_report.cc), for a document of one
// pair (writeJsonReport, report.h) and for one that holds several.
#ifndef ROMDELTA_REPORT_JSON_REPORT_H_
#define ROMDELTA_REPORT_JSON_REPORT_H_

#include "compare/compare.h"
#include "report/json_writer.h"
#include "report/report_plan.h"
#include "report/set_type_result.h"

// The document's first members, in an open object: tool, version,
// format-version, mode.
void writeJsonHead(JsonWriter& w, SetType setType, bool verbose);

// A pair's members, in an open object: listings, renames, games, sets,
// disks (null unless withDisks). Hands the writer's text to its stream
// after each game.
// Given `chdLists` (made once and perhaps cut to a collection,
// ReportLists), the CHD lists are those; else the listings' own.
struct ChdLists;
void writeJsonPair(JsonWriter& w, const SetTypeResult& sets, const Dat& oldDat, const Dat& newDat,
                   const Changes& changes, bool withDisks, const ChdLists* chdLists = nullptr);

#endif  // ROMDELTA_REPORT_JSON_REPORT_H_
