// See rename.h. The order of a run with -r: every DIR checked (one that
// cannot be read stops the renames before any is made); in every DIR the
// record read (rename_record.h) and what its plans left undone finished,
// step by step as planned; every DIR planned (rename_plan.h) without the
// entries a run with the same two listings renamed (each entry followed
// through every move the record holds, in its order); then, DIR by
// DIR, the new plan appended to the record and flushed to the disk, and
// its steps carried out in order, each marked in the record once made.
//
// Finishing a plan: its steps up to the last marked one were tried; the
// first unmarked one is in doubt (made or not, its mark unwritten), so it
// counts as made when its source is gone and its target there, and is
// tried otherwise; every later one was never tried. A step from a
// temporary name whose move to it was refused is passed over; one that
// cannot take its target goes back to the entry's old name (or stays at
// the temporary name, tried again by every later run, when that is taken
// too). Nothing is ever renamed over an entry: every rename is the
// system's rename without replacing. A record that cannot be written
// stops the renames in its DIR: none before the plan is on the disk, none
// after a mark that could not be written. A dry run does everything but
// the renames, the folders made and the writes.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "rename/rename.h"
#include "rename/rename_plan.h"
#include "rename/rename_record.h"
#include "system/durable_file.h"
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

uint32_t addEntry(RenameReport& r, uint32_t dir, std::string_view from, std::string_view to) {
  RenamedEntry e;
  e.dir = dir;
  e.from = keepText(r, from);
  e.to = keepText(r, to);
  r.entries.push_back(e);
  return static_cast<uint32_t>(r.entries.size() - 1);
}

// A step as the record or a plan holds it.
struct Step {
  bool makeFolder;
  std::string_view from, to, old;
  bool fromTemp() const { return !makeFolder && !old.empty() && old != from; }
};

enum class Made { kDone, kRefused, kPassed, kStopped };

// One DIR's run.
struct DirRun {
  uint32_t dir = 0;
  std::string recordPath;
  RenameRecord record;
  bool usable = true;   // its record could be read: renames may be made
  bool stopped = false;  // a write to the record failed: no more renames
  bool open = false;
  bool planDropped = false;  // the new plan could not be written: none of it made
  DurableFile out;
  DirPlan plan;
  uint32_t firstEntry = 0, endEntry = 0;  // the new plan's entries in the report
};

struct Runner {
  RenameReport& r;
  bool dryRun;
  int failures = 0;

  const std::string& dirOf(const DirRun& d) const { return r.dirs[d.dir]; }

  bool stop(DirRun& d, const std::string& message) {
    std::printf("Error writing %s: %s\n", d.recordPath.c_str(), message.c_str());
    ++failures;
    d.stopped = true;
    return false;
  }

  // Opens the record for appending, first written anew from its sound part
  // when it is not sound throughout (or made, with its first line).
  bool open(DirRun& d) {
    if (d.stopped) return false;
    if (d.open) return true;
    std::string message;
    if (d.record.exists && !d.record.whole) {
      const std::string head = d.record.sound.empty() ? recordHeader() : d.record.sound;
      const std::string next = pathInDir(dirOf(d), kRenameRecordNextName);
      if (!replaceDurable(d.recordPath.c_str(), next.c_str(), head, message)) return stop(d, message);
      d.record.sound = head;
    }
    if (!openDurable(d.recordPath.c_str(), d.out, message)) return stop(d, message);
    d.open = true;
    if (d.record.sound.empty()) {
      d.record.sound = recordHeader();
      if (!appendDurable(d.out, d.record.sound, message)) return stop(d, message);
    }
    return true;
  }

  // Appends to the record and flushes it.
  bool write(DirRun& d, const std::string& text) {
    if (!open(d)) return false;
    std::string message;
    if (!appendDurable(d.out, text, message)) return stop(d, message);
    return true;
  }

  // Marks step k in the record (and in what was read of it).
  bool mark(DirRun& d, uint64_t k, const char* kind) {
    if (k <= d.record.steps.size())
      d.record.steps[k - 1].mark = kind[0] == 'd'   ? StepMark::kDone
                                   : kind[0] == 'r' ? StepMark::kRefused
                                                    : StepMark::kBack;
    return write(d, recordLine({kind, std::to_string(k)}));
  }

  // Carries out step k (counted from 1); doubt: it may have been made by
  // the run before, its mark unwritten. result and message: the rename's.
  Made carry(DirRun& d, uint64_t k, const Step& s, bool doubt, RenameResult& result, std::string& message) {
    const std::string& dir = dirOf(d);
    const std::string to = pathInDir(dir, s.to);
    result = RenameResult::kDone;
    if (s.makeFolder) {
      const bool made = makeFolder(to.c_str(), message);  // a failure fails the renames into it
      return mark(d, k, made ? "done" : "refused") ? Made::kDone : Made::kStopped;
    }
    const std::string from = pathInDir(dir, s.from);
    const bool fromGone = entryKind(from.c_str()) == EntryKind::kNone;
    if (doubt && fromGone && entryKind(to.c_str()) != EntryKind::kNone)
      return mark(d, k, "done") ? Made::kDone : Made::kStopped;
    // Its move to the temporary name was refused: the entry kept its name.
    if (s.fromTemp() && fromGone) return mark(d, k, "back") ? Made::kPassed : Made::kStopped;
    result = renameNoReplace(from.c_str(), to.c_str(), message);
    if (!mark(d, k, result == RenameResult::kDone ? "done" : "refused")) return Made::kStopped;
    if (result == RenameResult::kDone) return Made::kDone;
    if (s.fromTemp()) goBack(d, k, s);
    return Made::kRefused;
  }

  // An entry left at a temporary name goes back to its old name.
  void goBack(DirRun& d, uint64_t k, const Step& s) {
    const std::string& dir = dirOf(d);
    const std::string from = pathInDir(dir, s.from);
    if (entryKind(from.c_str()) == EntryKind::kNone) return;
    std::string message;
    if (renameNoReplace(from.c_str(), pathInDir(dir, s.old).c_str(), message) == RenameResult::kDone)
      mark(d, k, "back");
  }

  // Finishes what the record's plans left undone.
  void finishRecord(DirRun& d) {
    const RenameRecord& rec = d.record;
    bool pending = false;  // a step to try, or an entry left at a temporary name
    for (const RecordStep& rs : rec.steps) {
      const Step s{rs.makeFolder, spanText(rec.text, rs.from), spanText(rec.text, rs.to), spanText(rec.text, rs.old)};
      pending = pending || rs.mark == StepMark::kNone ||
                (rs.mark == StepMark::kRefused && s.fromTemp() &&
                 entryKind(pathInDir(dirOf(d), s.from).c_str()) != EntryKind::kNone);
    }
    if (pending && !dryRun && !open(d)) return;  // no rename before the record can take its mark
    for (const RecordPlan& p : rec.plans) {
      bool doubt = true;
      for (uint32_t i = p.first; i < p.first + p.count && !d.stopped; ++i) {
        const RecordStep& rs = rec.steps[i];
        const Step s{rs.makeFolder, spanText(rec.text, rs.from), spanText(rec.text, rs.to),
                     spanText(rec.text, rs.old)};
        if (rs.mark == StepMark::kRefused && s.fromTemp()) {
          if (!dryRun) goBack(d, i + 1, s);
          continue;
        }
        if (rs.mark != StepMark::kNone) continue;
        const bool inDoubt = doubt;
        doubt = false;
        const uint32_t entry = s.makeFolder || s.old.empty() ? kNoEntry : addEntry(r, d.dir, s.old, s.to);
        if (dryRun) continue;
        RenameResult result;
        std::string message;
        const Made made = carry(d, i + 1, s, inDoubt, result, message);
        if (made == Made::kPassed && entry != kNoEntry) r.entries.pop_back();
        if (made == Made::kRefused) setOutcome(r, entry, result, message);
      }
    }
  }

  // The paths of the entries that a plan with these two listings renamed,
  // sorted: every move made, in the record's order, carries its source's
  // entry (and, for a listing folder, the entries in it) to its target,
  // and one that ends a rename of these listings adds the entry.
  std::vector<std::string> given(const DirRun& d, const RenameRequests& q) const {
    std::set<std::string> renamed;
    const RenameRecord& rec = d.record;
    const auto carry = [&](std::string_view from, std::string_view to, bool adds) {
      bool had = renamed.erase(std::string(from)) > 0;
      if (from.find('/') == std::string_view::npos) {
        const std::string prefix = std::string(from) + "/";
        for (auto it = renamed.lower_bound(prefix); it != renamed.end() && it->rfind(prefix, 0) == 0;) {
          const std::string moved = std::string(to) + it->substr(from.size());
          it = renamed.erase(it);
          renamed.insert(moved);
        }
      }
      if (had || adds) renamed.insert(std::string(to));
    };
    for (const RecordPlan& p : rec.plans) {
      const bool same =
          spanText(rec.text, p.oldDigest) == q.oldDigest && spanText(rec.text, p.newDigest) == q.newDigest;
      for (uint32_t i = p.first; i < p.first + p.count; ++i) {
        const RecordStep& s = rec.steps[i];
        if (s.makeFolder) continue;
        const std::string_view from = spanText(rec.text, s.from), to = spanText(rec.text, s.to),
                               old = spanText(rec.text, s.old);
        if (s.mark == StepMark::kDone || (dryRun && s.mark == StepMark::kNone))
          carry(from, to, same && !old.empty());
        else if (s.mark == StepMark::kBack)
          carry(from, old, false);
      }
    }
    return std::vector<std::string>(renamed.begin(), renamed.end());
  }

  // Writes the new plan to the record and carries it out.
  void carryOutPlan(DirRun& d, const RenameRequests& q) {
    const std::vector<PlannedStep>& steps = d.plan.steps;
    if (steps.empty() || dryRun) return;
    std::string block = recordLine({"plan", q.oldDigest, q.newDigest});
    for (const PlannedStep& s : steps) {
      if (s.makeFolder)
        block += recordLine({"folder", spanText(r.text, s.to)});
      else
        block += recordLine({"move", spanText(r.text, s.from), spanText(r.text, s.to), spanText(r.text, s.old)});
    }
    block += recordLine({"planned", std::to_string(steps.size())});
    if (!write(d, block)) {
      d.planDropped = true;
      return;
    }
    const uint64_t base = d.record.steps.size();
    for (size_t i = 0; i < steps.size(); ++i) {
      const PlannedStep& ps = steps[i];
      const Step s{ps.makeFolder, spanText(r.text, ps.from), spanText(r.text, ps.to), spanText(r.text, ps.old)};
      if (d.stopped) {
        if (ps.entry != kNoEntry && r.entries[ps.entry].outcome == RenameOutcome::kRenamed)
          setOutcome(r, ps.entry, RenameResult::kFailed, "not made: the record could not be written");
        continue;
      }
      RenameResult result;
      std::string message;
      const Made made = carry(d, base + i + 1, s, false, result, message);
      if (made == Made::kRefused) setOutcome(r, ps.entry, result, message);
    }
  }
};

// Reads a DIR's record; false (its line printed) when it cannot be used.
bool readRecord(DirRun& d, const std::string& dir) {
  d.recordPath = pathInDir(dir, kRenameRecordName);
  const EntryKind kind = entryKind(d.recordPath.c_str());
  std::string message;
  if (kind == EntryKind::kLink)
    message = "a link, never followed";
  else if (kind == EntryKind::kFolder)
    message = "a folder";
  else if (readRenameRecord(d.recordPath, d.record, message)) {
    if (!d.record.whole)
      std::printf("Error reading %s: damaged at line %lld; read up to it\n", d.recordPath.c_str(),
                  static_cast<long long>(d.record.damagedLine));
    return true;
  }
  std::printf("Error reading %s: %s\n", d.recordPath.c_str(), message.c_str());
  return false;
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

int carryOutRenames(const RenameRequests& requests, const std::vector<std::string>& dirs, bool dryRun,
                    RenameReport& report) {
  report = RenameReport();
  report.dryRun = dryRun;
  report.dirs = dirs;
  if (const int failures = checkRenameFolders(dirs)) return failures;
  Runner run{report, dryRun};
  std::vector<DirRun> runs(dirs.size());
  for (uint32_t d = 0; d < dirs.size(); ++d) {
    runs[d].dir = d;
    runs[d].plan.dir = d;
    runs[d].usable = readRecord(runs[d], dirs[d]);
    if (!runs[d].usable) ++run.failures;
    if (runs[d].usable) run.finishRecord(runs[d]);
  }
  const size_t finished = report.entries.size();
  bool planned = true;
  for (DirRun& d : runs) {
    if (!planned || !d.usable || d.stopped) continue;
    d.firstEntry = static_cast<uint32_t>(report.entries.size());
    for (const RecordStep& s : d.record.steps)
      for (const TextSpan path : {s.from, s.to}) {
        const int64_t n = tempNumber(spanText(d.record.text, path));
        if (n >= d.plan.firstTemp) d.plan.firstTemp = static_cast<uint32_t>(n + 1);
      }
    if (!planDirRenames(requests, run.given(d, requests), report, d.plan)) planned = false;
    d.endEntry = static_cast<uint32_t>(report.entries.size());
  }
  if (!planned) {
    ++run.failures;
    report.entries.resize(finished);  // planned, never made: only the finished ones are told
  } else {
    for (DirRun& d : runs) run.carryOutPlan(d, requests);
  }
  for (DirRun& d : runs) closeDurable(d.out);
  // The entries of a plan that could not be written were never made.
  std::vector<RenamedEntry> kept;
  for (size_t i = 0; i < report.entries.size(); ++i) {
    bool dropped = false;
    for (const DirRun& d : runs) dropped = dropped || (d.planDropped && i >= d.firstEntry && i < d.endEntry);
    if (!dropped) kept.push_back(report.entries[i]);
  }
  report.entries.swap(kept);
  for (const RenamedEntry& e : report.entries) {
    if (e.outcome == RenameOutcome::kRenamed) {
      ++report.renamed;
    } else {
      ++report.notRenamed;
      if (e.outcome == RenameOutcome::kFailed) ++report.failed;
    }
  }
  return run.failures + static_cast<int>(report.failed);
}
