// The parts of the JSON report (json_report.cc), for a document of one
// pair (writeJsonReport, report.h) and for one that holds several.
#ifndef ROMDELTA_REPORT_JSON_REPORT_H_
#define ROMDELTA_REPORT_JSON_REPORT_H_

#include "compare/compare.h"
#include "report/json_writer.h"
#include "report/report_plan.h"

// The document's first members, in an open object: tool, version,
// format-version, mode.
void writeJsonHead(JsonWriter& w, SetType setType, bool verbose);

// A pair's members, in an open object: listings, renames, games, sets,
// disks (null unless withDisks). Hands the writer's text to its stream
// after each game.
// Given `lists` (buildReportLists, perhaps cut to a collection), the
// rebuild and CHD lists are those; else the changes' own.
struct ReportLists;
void writeJsonPair(JsonWriter& w, SetType setType, const Dat& oldDat, const Dat& newDat,
                   const Changes& changes, bool withDisks, const ReportLists* lists = nullptr);

#endif  // ROMDELTA_REPORT_JSON_REPORT_H_
