// See rename_plan.h. The model gives every path the plan names (below DIR,
// "/" between a listing folder and its entry) a number, with whether it is
// present and how many undecided moves start from it; a folder's names
// are read once, sorted, and each claimed by at most one game: first by
// the game of that exact name, then, in the report's order, by the first
// game whose name and an extension it is.
#include "rename/rename_plan.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "rename/rename_moves.h"
#include "system/folder_entries.h"

namespace {

struct ReadFolder {
  std::string names;  // each ended by a NUL
  std::vector<std::string_view> sorted;
  std::vector<uint32_t> owner;  // per sorted name: the game that claims it, or kNoEntry
};

// Reads a folder's names; DIR's own (top) with the record's names, as
// present whether there or not.
bool readFolder(const std::string& path, ReadFolder& f, bool top = false) {
  std::string message;
  if (!readFolderNames(path.c_str(), f.names, message)) {
    std::printf("Error reading %s: %s\n", path.c_str(), message.c_str());
    return false;
  }
  if (top)
    for (const char* name : {kRenameRecordName, kRenameRecordNextName}) {
      f.names += name;
      f.names += '\0';
    }
  for (size_t at = 0; at < f.names.size();) {
    const size_t end = f.names.find('\0', at);
    f.sorted.emplace_back(f.names.data() + at, end - at);
    at = end + 1;
  }
  std::sort(f.sorted.begin(), f.sorted.end());
  f.owner.assign(f.sorted.size(), kNoEntry);
  return true;
}

constexpr size_t kAbsent = static_cast<size_t>(-1);

size_t findName(const ReadFolder* f, std::string_view name) {
  if (!f) return kAbsent;
  const auto it = std::lower_bound(f->sorted.begin(), f->sorted.end(), name);
  return it != f->sorted.end() && *it == name ? static_cast<size_t>(it - f->sorted.begin()) : kAbsent;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool differsInCaseOnly(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a == b) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string below(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty()) path += '/';
  path += name;
  return path;
}

TextSpan keepText(RenameReport& r, std::string_view text) {
  TextSpan s{static_cast<uint32_t>(r.text.size()), static_cast<uint32_t>(text.size())};
  r.text.append(text);
  return s;
}

uint32_t addEntry(RenameReport& r, uint32_t dir, std::string_view from, std::string_view to,
                  RenameOutcome outcome, std::string_view reason = {}) {
  RenamedEntry e;
  e.dir = dir;
  e.from = keepText(r, from);
  e.to = keepText(r, to);
  e.outcome = outcome;
  e.reason = keepText(r, reason);
  r.entries.push_back(e);
  return static_cast<uint32_t>(r.entries.size() - 1);
}

bool isRecordName(std::string_view path) { return path == kRenameRecordName || path == kRenameRecordNextName; }

// The plan of one DIR being made.
struct Planner {
  const RenameRequests& q;
  const std::vector<std::string>& given;
  RenameReport& r;
  DirPlan& plan;
  const std::string& dir;
  Model m;
  ReadFolder top;
  std::deque<std::pair<std::string, ReadFolder>> folders;  // listing folders read
  std::vector<uint8_t> folderTaken;  // per folder rename: its move was taken
  bool readFailed = false;
  uint32_t nextTemp = 0;

  std::string_view text(TextSpan s) const { return spanText(q.text, s); }

  // Whether a run with the same two listings gave the path its name.
  bool wasGiven(const std::string& path) const { return std::binary_search(given.begin(), given.end(), path); }

  // A listing folder as read (null: it holds nothing, or cannot be entered).
  ReadFolder* read(std::string_view name) {
    for (auto& f : folders)
      if (f.first == name) return &f.second;
    if (findName(&top, name) == kAbsent || entryKind(pathInDir(dir, name).c_str()) != EntryKind::kFolder)
      return nullptr;
    folders.emplace_back(std::string(name), ReadFolder());
    if (!readFolder(pathInDir(dir, name), folders.back().second)) readFailed = true;
    return &folders.back().second;
  }

  // The folder rename (its position) whose old or new folder is `name`.
  size_t folderRename(std::string_view name, bool byNew) const {
    for (size_t i = 0; i < q.folders.size(); ++i) {
      const FolderRename& f = q.folders[i];
      if (text(f.oldFolder) != text(f.newFolder) && text(byNew ? f.newFolder : f.oldFolder) == name)
        return i;
    }
    return kAbsent;
  }

  // The entries that lie in the listing folder `name` once the folders are
  // renamed.
  ReadFolder* entriesIn(std::string_view name) {
    const size_t into = folderRename(name, true);
    if (into != kAbsent && folderTaken[into]) return read(text(q.folders[into].oldFolder));
    const size_t from = folderRename(name, false);
    if (from != kAbsent && folderTaken[from]) return nullptr;
    return read(name);
  }

  // Where the entries of an old listing's folder are once the folders are
  // renamed; false when nowhere.
  bool contentFolder(std::string_view old, std::string& folder) {
    const size_t i = folderRename(old, false);
    if (i != kAbsent && folderTaken[i]) {
      folder = text(q.folders[i].newFolder);
      return true;
    }
    if (read(old)) {
      folder = old;
      return true;
    }
    if (i != kAbsent && read(text(q.folders[i].newFolder))) {
      folder = text(q.folders[i].newFolder);
      return true;
    }
    return false;
  }

  // The folder a new listing's entries go to: its own, or the old folder of
  // a renamed listing whose folder keeps its name.
  std::string targetFolder(std::string_view neu) {
    const size_t i = folderRename(neu, true);
    if (i != kAbsent && !folderTaken[i] && read(text(q.folders[i].oldFolder)))
      return std::string(text(q.folders[i].oldFolder));
    return std::string(neu);
  }

  std::string tempName(std::string_view folder, const ReadFolder* in) {
    for (;;) {
      const std::string name = kTempPrefix + std::to_string(nextTemp++);
      if (findName(in, name) == kAbsent && !m.ids.count(below(folder, name))) return name;
    }
  }

  void addStep(TextSpan from, TextSpan to, TextSpan old, uint32_t entry) {
    PlannedStep s;
    s.from = from;
    s.to = to;
    s.old = old;
    s.entry = entry;
    plan.steps.push_back(s);
  }

  TextSpan newTemp(const Move& mv) {
    const ReadFolder* in = mv.folder.empty() ? &top : entriesIn(mv.folder);
    const std::string path = below(mv.folder, tempName(mv.folder, in));
    idOf(m, path, false);  // no later temporary name takes it
    return keepText(r, path);
  }

  void addSteps(const std::vector<Move>& moves, const std::vector<Op>& ops) {
    std::unordered_map<uint32_t, TextSpan> circleTemp;
    for (const Op& op : ops) {
      const Move& mv = moves[op.move];
      const RenamedEntry& e = r.entries[mv.entry];
      if (op.part == 1) {
        const TextSpan tmp = newTemp(mv);
        circleTemp[op.move] = tmp;
        addStep(e.from, tmp, {}, mv.entry);
      } else if (op.part == 2) {
        addStep(circleTemp[op.move], e.to, e.from, mv.entry);
      } else if (mv.caseOnly) {
        const TextSpan tmp = newTemp(mv);
        addStep(e.from, tmp, {}, mv.entry);
        addStep(tmp, e.to, e.from, mv.entry);
      } else {
        addStep(e.from, e.to, e.from, mv.entry);
      }
    }
  }

  void planFolders() {
    std::vector<Move> moves;
    std::vector<size_t> of;
    folderTaken.assign(q.folders.size(), 0);
    for (size_t i = 0; i < q.folders.size(); ++i) {
      const std::string_view old = text(q.folders[i].oldFolder), neu = text(q.folders[i].newFolder);
      if (old == neu || findName(&top, old) == kAbsent || isRecordName(old) || wasGiven(std::string(old)))
        continue;
      const uint32_t from = idOf(m, std::string(old), true);
      bool again = false;
      for (const Move& mv : moves) again = again || mv.from == from;
      if (again) continue;
      const char* unsafe = unsafeNameReason(old, windowsNameRules());
      if (!unsafe) unsafe = unsafeNameReason(neu, windowsNameRules());
      if (unsafe) {
        addEntry(r, plan.dir, old, neu, RenameOutcome::kUnsafe, unsafe);
        continue;
      }
      const uint32_t to = idOf(m, std::string(neu), findName(&top, neu) != kAbsent);
      moves.push_back({from, to, addEntry(r, plan.dir, old, neu, RenameOutcome::kRenamed), "",
                       differsInCaseOnly(old, neu)});
      of.push_back(i);
    }
    const std::vector<Op> order = decideMoves(m, moves, r);
    for (const Op& op : order) folderTaken[of[op.move]] = 1;
    addSteps(moves, order);
  }

  // Makes sure the listing folder `name` will be there; false when entries
  // must not go into it (a link, never entered).
  bool prepareTarget(const std::string& name) {
    const uint32_t id = idOf(m, name, findName(&top, name) != kAbsent);
    if (!m.present[id]) {
      m.present[id] = 1;
      PlannedStep s;
      s.makeFolder = true;
      s.to = keepText(r, name);
      plan.steps.push_back(s);
      return true;
    }
    const size_t into = folderRename(name, true);
    if (into != kAbsent && folderTaken[into]) return true;
    return entryKind(pathInDir(dir, name).c_str()) != EntryKind::kLink;
  }

  void planGames() {
    const bool inFolders = q.inListingFolders;
    const size_t n = q.games.size();
    std::vector<std::string> content(n), target(n);
    std::vector<ReadFolder*> from(n, nullptr);
    std::vector<const char*> unsafe(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
      const GameRename& g = q.games[i];
      if (inFolders) {
        if (!contentFolder(text(g.oldFolder), content[i])) continue;
        from[i] = entriesIn(content[i]);
        target[i] = targetFolder(text(g.newFolder));
      } else {
        from[i] = &top;
      }
      unsafe[i] = unsafeNameReason(text(g.oldName), windowsNameRules());
      if (!unsafe[i]) unsafe[i] = unsafeNameReason(text(g.newName), windowsNameRules());
      if (unsafe[i] || !from[i]) continue;
      const size_t at = findName(from[i], text(g.oldName));
      if (at != kAbsent && from[i]->owner[at] == kNoEntry) from[i]->owner[at] = static_cast<uint32_t>(i);
    }
    std::vector<Move> moves;
    std::string toName;
    for (size_t i = 0; i < n; ++i) {
      const GameRename& g = q.games[i];
      const std::string_view old = text(g.oldName), neu = text(g.newName);
      if (inFolders && content[i].empty() && !from[i]) continue;
      if (unsafe[i]) {
        addEntry(r, plan.dir, below(content[i], old), below(target[i], neu), RenameOutcome::kUnsafe,
                 unsafe[i]);
        continue;
      }
      ReadFolder* f = from[i];
      if (!f || (content[i] == target[i] && old == neu)) continue;
      const auto first = std::lower_bound(f->sorted.begin(), f->sorted.end(), old);
      bool targetReady = false, targetSafe = true;
      for (auto it = first; it != f->sorted.end() && it->substr(0, old.size()) == old; ++it) {
        const size_t at = static_cast<size_t>(it - f->sorted.begin());
        std::string_view extension;
        if (!entryOfGame(*it, old, extension)) continue;
        if (extension.empty() ? f->owner[at] != i : f->owner[at] != kNoEntry) continue;
        f->owner[at] = static_cast<uint32_t>(i);
        const std::string fromPath = below(content[i], *it);
        if ((content[i].empty() && isRecordName(*it)) || wasGiven(fromPath)) continue;
        if (inFolders && !targetReady) {
          targetSafe = prepareTarget(target[i]);
          targetReady = true;
        }
        toName.assign(neu);
        toName += extension;
        const std::string toPath = below(target[i], toName);
        if (!targetSafe) {
          addEntry(r, plan.dir, fromPath, toPath, RenameOutcome::kUnsafe,
                   "unsafe name: its listing folder is a link");
          continue;
        }
        const bool sameFolder = content[i] == target[i];
        ReadFolder* into = sameFolder ? f : inFolders ? entriesIn(target[i]) : &top;
        const uint32_t fromId = idOf(m, fromPath, true);
        const uint32_t toId = idOf(m, toPath, findName(into, toName) != kAbsent);
        moves.push_back({fromId, toId, addEntry(r, plan.dir, fromPath, toPath, RenameOutcome::kRenamed),
                         content[i], sameFolder && differsInCaseOnly(*it, toName)});
      }
    }
    addSteps(moves, decideMoves(m, moves, r));
  }
};

}  // namespace

int64_t tempNumber(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::string_view prefix = kTempPrefix;
  if (path.size() <= prefix.size() || path.size() > prefix.size() + 9 || path.substr(0, prefix.size()) != prefix)
    return -1;
  int64_t n = 0;
  for (const char c : path.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string pathInDir(const std::string& dir, std::string_view path) {
  std::string full = dir;
  if (!full.empty() && full.back() != '/' && full.back() != '\\') full += '/';
  full += path;
  return full;
}

bool planDirRenames(const RenameRequests& requests, const std::vector<std::string>& given,
                    RenameReport& report, DirPlan& plan) {
  Planner p{requests, given, report, plan, report.dirs[plan.dir], {}, {}, {}, {}, false, plan.firstTemp};
  if (!readFolder(p.dir, p.top, true)) return false;
  if (requests.inListingFolders) p.planFolders();
  p.planGames();
  return !p.readFailed;
}
