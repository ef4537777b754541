// What the renames in collection folders (-r DIR, rename.h) take from a
// run and give back to its report: the renamed games of a pair's changes,
// the "Renamed files" and "Not renamed" sections at the end of the log,
// the JSON report's "renamed-files" and the console's counts.
#ifndef ROMDELTA_APP_RENAMED_FILES_H_
#define ROMDELTA_APP_RENAMED_FILES_H_

#include <cstdio>
#include <string_view>

#include "app/run_options.h"
#include "compare/compare.h"
#include "rename/rename.h"
#include "report/json_writer.h"

// Adds the renamed games of a pair's changes, in the report's order, with
// the folders of their old and new listing (empty for a run on one pair).
void addPairRenames(RenameRequests& requests, const Changes& changes, std::string_view oldFolder,
                    std::string_view newFolder);

// The digests the record of the renames keeps (rename.h): of a pair, each
// listing's bytes as read ("crc32:" and the CRC-32 of the bytes in
// hexadecimal, ":" and their count); of two packs, whose unchanged
// listings are not all read, the renames asked for, the same for both
// ("pack-renames:", the CRC-32 of one line per rename, ":" and how many).
void setListingDigests(RenameRequests& requests, const Dat& oldDat, const Dat& newDat);
void setPackRenamesDigest(RenameRequests& requests);

// Appends the renames of `from` (one pair's, from its job) to `to`.
void appendRenames(RenameRequests& to, const RenameRequests& from);

// Writes "Renamed files" (a dry run: "Would be renamed"): "DIR: old ->
// new" for each entry renamed, then "Not renamed" ("Would not be
// renamed"): each entry left alone and its reason in parentheses ("taken",
// the unsafe name's reason, "failed: " and the system's message). A
// section without entries is left out.
void writeRenamedSections(FILE* log, const RenameReport& report);

// The member "renamed-files" of the JSON report, in an open object:
// {"dry-run", "renamed": [{"dir", "old", "new"}], "not-renamed": [{"dir",
// "old", "new", "reason": "taken" | "unsafe-name" | "failed", "message"}]}.
void writeJsonRenamedFiles(JsonWriter& w, const RenameReport& report);

// With -r, once the report is in the log (written so far without an
// error): carries the renames out in every DIR (rename.h), appends their
// sections to the log and prints the counts. Returns the failures.
int renameAfterReport(FILE* log, const CommandLineOptions& options, const RenameRequests& requests,
                      RenameReport& report);

// The console line: "N entries renamed, M not renamed" (a dry run: "N
// entries would be renamed, M would not be").
void printRenameCounts(const RenameReport& report);

#endif  // ROMDELTA_APP_RENAMED_FILES_H_
