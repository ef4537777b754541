// See rename.h. The order of a run with -r: every DIR read (one that
// cannot be read stops the renames before any is made); the temporary
// names the last journal names and that are still there given their new
// names (or, when that is taken, their old ones back), the old journal
// still in place; every DIR planned (rename_plan.h); the new journal
// written in full and closed; then the steps carried out, DIR by DIR in
// the plan's order. A step refused as taken or failed by the system is
// reported and the others go on; a rename through a temporary name that
// cannot take its new name goes back to its old one. A dry run does
// everything but the renames, the folders made and the journal.
#include <cstdio>
#include <string>

#include "rename/rename.h"
#include "rename/rename_journal.h"
#include "rename/rename_plan.h"
#include "system/folder_entries.h"

namespace {

TextSpan keepText(RenameReport& r, std::string_view text) {
  TextSpan s{static_cast<uint32_t>(r.text.size()), static_cast<uint32_t>(text.size())};
  r.text.append(text);
  return s;
}

void setOutcome(RenameReport& r, uint32_t entry, RenameResult result, const std::string& message) {
  if (entry == kNoEntry) return;
  RenamedEntry& e = r.entries[entry];
  if (result == RenameResult::kTaken) {
    e.outcome = RenameOutcome::kTaken;
  } else if (result == RenameResult::kFailed) {
    e.outcome = RenameOutcome::kFailed;
    e.reason = keepText(r, message);
  }
}

RenameResult renameIn(const std::string& dir, std::string_view from, std::string_view to,
                      std::string& message) {
  return renameNoReplace(pathInDir(dir, from).c_str(), pathInDir(dir, to).c_str(), message);
}

// Finishes the renames that the last run cut short at a temporary name.
// Returns the temporary names still held.
std::vector<JournalTemp> finishTemps(const std::vector<JournalTemp>& temps, bool dryRun,
                                     RenameReport& r) {
  std::vector<JournalTemp> held;
  for (const JournalTemp& t : temps) {
    uint32_t dir = 0;
    while (dir < r.dirs.size() && r.dirs[dir] != t.dir) ++dir;
    if (dir == r.dirs.size()) {
      held.push_back(t);
      continue;
    }
    if (entryKind(pathInDir(t.dir, t.tmp).c_str()) == EntryKind::kNone) continue;
    RenamedEntry e;
    e.dir = dir;
    e.from = keepText(r, t.from);
    e.to = keepText(r, t.to);
    r.entries.push_back(e);
    if (dryRun) continue;
    std::string message;
    RenameResult result = renameIn(t.dir, t.tmp, t.to, message);
    if (result == RenameResult::kDone) continue;
    if (renameIn(t.dir, t.tmp, t.from, message) != RenameResult::kDone) held.push_back(t);
    setOutcome(r, static_cast<uint32_t>(r.entries.size() - 1), result, message);
  }
  return held;
}

bool writeJournal(const char* path, const std::vector<DirPlan>& plans,
                  const std::vector<JournalTemp>& held, const RenameReport& r) {
  FILE* f = std::fopen(path, "wb");
  if (!f) {
    std::printf("Error opening %s for writing\n", path);
    return false;
  }
  std::fputs("romdelta-renames 1\n", f);
  for (const JournalTemp& t : held) writeJournalLine(f, {"temp", t.dir, t.from, t.tmp, t.to});
  for (const DirPlan& plan : plans) {
    const std::string& dir = r.dirs[plan.dir];
    for (const PlannedStep& s : plan.steps) {
      const std::string_view from = spanText(r.text, s.from), to = spanText(r.text, s.to);
      switch (s.kind) {
        case StepKind::kMakeFolder: writeJournalLine(f, {"folder", dir, to}); break;
        case StepKind::kRename: writeJournalLine(f, {"rename", dir, from, to}); break;
        case StepKind::kThroughTemp:
          writeJournalLine(f, {"temp", dir, from, spanText(r.text, s.tmp), to});
          break;
      }
    }
  }
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) {
    std::printf("Error writing %s\n", path);
    return false;
  }
  return true;
}

void carryOut(const DirPlan& plan, RenameReport& r) {
  const std::string& dir = r.dirs[plan.dir];
  std::string message;
  for (const PlannedStep& s : plan.steps) {
    const std::string_view from = spanText(r.text, s.from), to = spanText(r.text, s.to);
    if (s.kind == StepKind::kMakeFolder) {
      makeFolder(pathInDir(dir, to).c_str(), message);  // a failure fails the renames into it
      continue;
    }
    if (s.kind == StepKind::kRename) {
      setOutcome(r, s.entry, renameIn(dir, from, to, message), message);
      continue;
    }
    const std::string_view tmp = spanText(r.text, s.tmp);
    RenameResult result = renameIn(dir, from, tmp, message);
    if (result == RenameResult::kDone) {
      result = renameIn(dir, tmp, to, message);
      std::string back;
      if (result != RenameResult::kDone) renameIn(dir, tmp, from, back);
    }
    setOutcome(r, s.entry, result, message);
  }
}

}  // namespace

int checkRenameFolders(const std::vector<std::string>& dirs) {
  int failures = 0;
  for (const std::string& dir : dirs) {
    std::string names, message;
    if (entryKind(dir.c_str()) == EntryKind::kNone) {
      std::printf("Error opening %s: no such folder\n", dir.c_str());
    } else if (!isFolder(dir.c_str())) {
      std::printf("Error opening %s: not a folder\n", dir.c_str());
    } else if (!readFolderNames(dir.c_str(), names, message)) {
      std::printf("Error reading %s: %s\n", dir.c_str(), message.c_str());
    } else {
      continue;
    }
    ++failures;
  }
  return failures;
}

int carryOutRenames(const RenameRequests& requests, const std::vector<std::string>& dirs,
                    bool dryRun, const char* journalPath, RenameReport& report) {
  report = RenameReport();
  report.dryRun = dryRun;
  report.dirs = dirs;
  if (const int failures = checkRenameFolders(dirs)) return failures;
  std::vector<JournalTemp> temps;
  readJournalTemps(journalPath, temps);
  const std::vector<JournalTemp> held = finishTemps(temps, dryRun, report);
  const size_t finished = report.entries.size();
  std::vector<DirPlan> plans(dirs.size());
  int failures = 0;
  for (uint32_t d = 0; d < dirs.size() && failures == 0; ++d) {
    plans[d].dir = d;
    if (!planDirRenames(requests, report, plans[d])) failures = 1;
  }
  if (failures == 0 && !dryRun && !writeJournal(journalPath, plans, held, report)) failures = 1;
  if (failures != 0) {
    report.entries.resize(finished);  // planned, never made: only the finished ones are told
  } else if (!dryRun) {
    for (const DirPlan& plan : plans) carryOut(plan, report);
  }
  for (const RenamedEntry& e : report.entries) {
    if (e.outcome == RenameOutcome::kRenamed) {
      ++report.renamed;
    } else {
      ++report.notRenamed;
      if (e.outcome == RenameOutcome::kFailed) ++report.failed;
    }
  }
  return failures + static_cast<int>(report.failed);
}
