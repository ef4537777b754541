// See renamed_files.h. The report's entries are grouped by DIR in the
// order the DIRs were given, each DIR's entries in the order the renames
// were planned (the report's order of the games).
#include "app/renamed_files.h"

#include <initializer_list>
#include <string>

#include "listing/dat/dat.h"
#include "report/report.h"
#include "system/crc32.h"

namespace {

// Splits the outcomes in two: whatever isn't kRenamed counts as not renamed. A further outcome
// would land in the second section without a change here, but needs its own case in
// writeEntryLine, and writeJsonRenamedFiles would call it "failed".
bool renamed(const RenamedEntry& e) { return e.outcome == RenameOutcome::kRenamed; }

// Groups by DIR without sorting: the entries are scanned once per DIR, so those of one DIR keep
// their order in r.entries. Entries with dir 1, 0, 1 are visited as the second, the first, then
// the third.
template <typename Fn>
void forEachEntry(const RenameReport& r, bool wantRenamed, Fn fn) {
  for (uint32_t d = 0; d < r.dirs.size(); ++d)
    for (const RenamedEntry& e : r.entries)
      if (e.dir == d && renamed(e) == wantRenamed) fn(e);
}

// The names are views into r.text with no terminating zero of their own, so each is printed with
// its length as the precision.
void writeEntryLine(FILE* log, const RenameReport& r, const RenamedEntry& e) {
  const std::string_view from = spanText(r.text, e.from), to = spanText(r.text, e.to);
  std::fprintf(log, "%s: %.*s -> %.*s", r.dirs[e.dir].c_str(), static_cast<int>(from.size()),
               from.data(), static_cast<int>(to.size()), to.data());
  const std::string_view reason = spanText(r.text, e.reason);
  switch (e.outcome) {
    case RenameOutcome::kRenamed: break;
    case RenameOutcome::kTaken: std::fputs(" (taken)", log); break;
    case RenameOutcome::kUnsafe:
      std::fprintf(log, " (%.*s)", static_cast<int>(reason.size()), reason.data());
      break;
    case RenameOutcome::kFailed:
      std::fprintf(log, " (failed: %.*s)", static_cast<int>(reason.size()), reason.data());
      break;
  }
  std::fputc('\n', log);
}

// The header waits for the first matching entry, which is how an empty section leaves no trace,
// not even the closing blank line.
void writeSection(FILE* log, const RenameReport& r, bool wantRenamed, const char* title) {
  bool any = false;
  forEachEntry(r, wantRenamed, [&](const RenamedEntry& e) {
    if (!any) writeSectionHeader(log, title);
    any = true;
    writeEntryLine(log, r, e);
  });
  if (any) std::fputc('\n', log);
}

}  // namespace

void addPairRenames(RenameRequests& requests, const Changes& changes, std::string_view oldFolder,
                    std::string_view newFolder) {
  // A change may carry other flags too; the renamed bit alone decides. Both oldGame and newGame
  // are read, so that bit must only be set on a change that has both.
  for (const GameChange& c : changes.games)
    if (c.flags & CHG_GAME_RENAMED) addGameRename(requests, oldFolder, c.oldGame->name, newFolder, c.newGame->name);
}

// Only formats what the load left in bytesCrc and bytesRead, so runComparison sets
// digestListingBytes before loading. A CRC of 0x1a2b over 300 bytes gives "crc32:00001a2b:300".
void setListingDigests(RenameRequests& requests, const Dat& oldDat, const Dat& newDat) {
  char text[64];
  for (const Dat* dat : {&oldDat, &newDat}) {
    std::snprintf(text, sizeof text, "crc32:%08x:%llu", static_cast<unsigned>(dat->bytesCrc),
                  static_cast<unsigned long long>(dat->bytesRead));
    (dat == &oldDat ? requests.oldDigest : requests.newDigest) = text;
  }
}

// Must run after the last rename is added, since the digest covers folders first, then games, in
// their stored order. The register starts at all ones and is inverted when printed, as CRC-32 is
// usually computed.
void setPackRenamesDigest(RenameRequests& requests) {
  uint32_t reg = 0xFFFFFFFFu;
  const auto line = [&](std::initializer_list<TextSpan> fields) {
    for (const TextSpan f : fields) {
      // The tab after each field keeps the boundaries in the digest: "ab", "c" and "a", "bc" would
      // otherwise give the same bytes.
      reg = crc32Update(reg, spanText(requests.text, f));
      reg = crc32Update(reg, "\t");
    }
    reg = crc32Update(reg, "\n");
  };
  for (const FolderRename& f : requests.folders) line({f.oldFolder, f.newFolder});
  for (const GameRename& g : requests.games) line({g.oldFolder, g.oldName, g.newFolder, g.newName});
  char text[64];
  std::snprintf(text, sizeof text, "pack-renames:%08x:%llu", static_cast<unsigned>(~reg),
                static_cast<unsigned long long>(requests.folders.size() + requests.games.size()));
  requests.oldDigest = requests.newDigest = text;
}

void appendRenames(RenameRequests& to, const RenameRequests& from) {
  for (const GameRename& g : from.games)
    addGameRename(to, spanText(from.text, g.oldFolder), spanText(from.text, g.oldName),
                  spanText(from.text, g.newFolder), spanText(from.text, g.newName));
}

void writeRenamedSections(FILE* log, const RenameReport& report) {
  writeSection(log, report, true, report.dryRun ? "Would be renamed" : "Renamed files");
  writeSection(log, report, false, report.dryRun ? "Would not be renamed" : "Not renamed");
}

void writeJsonRenamedFiles(JsonWriter& w, const RenameReport& report) {
  writeJsonKey(w, "renamed-files");
  beginJsonObject(w);
  writeJsonKey(w, "dry-run");
  writeJsonBool(w, report.dryRun);
  for (const bool wantRenamed : {true, false}) {
    writeJsonKey(w, wantRenamed ? "renamed" : "not-renamed");
    beginJsonArray(w);
    forEachEntry(report, wantRenamed, [&](const RenamedEntry& e) {
      beginJsonObject(w);
      writeJsonKey(w, "dir");
      writeJsonText(w, report.dirs[e.dir]);
      writeJsonKey(w, "old");
      writeJsonText(w, spanText(report.text, e.from));
      writeJsonKey(w, "new");
      writeJsonText(w, spanText(report.text, e.to));
      if (!wantRenamed) {
        writeJsonKey(w, "reason");
        // Renamed entries never get here, so the last branch stands for kFailed.
        writeJsonText(w, e.outcome == RenameOutcome::kTaken    ? "taken"
                         : e.outcome == RenameOutcome::kUnsafe ? "unsafe-name"
                                                               : "failed");
        writeJsonKey(w, "message");
        writeJsonTextOrNull(w, spanText(report.text, e.reason));
      }
      endJsonObject(w);
      flushJson(w);
    });
    endJsonArray(w);
  }
  endJsonObject(w);
}

int renameAfterReport(FILE* log, const CommandLineOptions& options, const RenameRequests& requests,
                      RenameReport& report) {
  // The buffered report is forced out before any file is touched: if that fails, nothing is
  // renamed. The 0 returned then is no success; the stream keeps its error, which the caller finds
  // with ferror.
  if (options.renameDirs.empty() || std::fflush(log) != 0 || std::ferror(log)) return 0;
  const std::vector<std::string> dirs(options.renameDirs.begin(), options.renameDirs.end());
  const int failures = carryOutRenames(requests, dirs, options.dryRun, report);
  // Has to follow carryOutRenames, which fills the report with the outcomes listed here.
  writeRenamedSections(log, report);
  printRenameCounts(report);
  return failures;
}

void printRenameCounts(const RenameReport& report) {
  if (report.dryRun)
    std::printf("%lld entries would be renamed, %lld would not be\n",
                static_cast<long long>(report.renamed), static_cast<long long>(report.notRenamed));
  else
    std::printf("%lld entries renamed, %lld not renamed\n", static_cast<long long>(report.renamed),
                static_cast<long long>(report.notRenamed));
}
