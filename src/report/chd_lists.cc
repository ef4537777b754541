// The CHD lists of the set-type reports.
//
// A collection keeps each CHD in a folder named after a game:
// "game/disk.chd". In non-merged sets every disk lives in its own game's
// folder; in split and merged sets a disk with a merge name lives in the
// parent's folder only, under the merge name (the parent's own name for
// it), so a clone shares its parent's file. Undumped disks (no SHA1) are
// no file and take no part.
//
// Each listing's disks become (path, SHA1) entries: the paths are written
// one after another into one text buffer and an entry holds its place
// there, so nothing is allocated per disk. The entries are sorted by
// (path, SHA1 in lower case) with repeats dropped (clones sharing a
// parent's file), and a second order by (SHA1, path) answers "which paths
// hold this SHA1". Then:
//  - to get: each new path whose SHA1 no old entry has;
//  - to rename or move: each new entry whose SHA1 some old entry has but
//    not at that path, as "old -> new" from the first old path (in byte
//    order) of that SHA1;
//  - no longer needed: each old path whose SHA1 no new entry has.
// A path stands once per list even when it holds two SHA1s (a listing that
// names one file twice over).
#include <algorithm>
#include <vector>

#include "listing/dat/disk_order.h"
#include "report/report.h"

namespace {

struct PathEntry {
  size_t at;  // in the paths buffer
  size_t size;
  std::string_view sha1;
};

struct PathTable {
  std::string paths;
  std::vector<PathEntry> byPath;  // by (path, SHA1)
  std::vector<PathEntry> bySha1;  // by (SHA1, path)
};

std::string_view pathOf(const PathTable& t, const PathEntry& e) { return {t.paths.data() + e.at, e.size}; }

void addPath(PathTable& t, std::string_view folder, std::string_view file, std::string_view sha1) {
  const size_t at = t.paths.size();
  t.paths.append(folder);
  t.paths.push_back('/');
  t.paths.append(file);
  t.paths.append(".chd");
  t.byPath.push_back({at, t.paths.size() - at, sha1});
}

void buildTable(const Dat& dat, ChdLayout layout, PathTable& t) {
  size_t count = 0;
  for (const Disk& disk : dat.disks) count += !disk.sha1.empty();
  t.byPath.reserve(count);
  for (const Game& game : dat.games) {
    for (const Disk& disk : disksOf(dat, game)) {
      if (disk.sha1.empty()) continue;
      if (layout == ChdLayout::kMergedInParent && !disk.merge.empty())
        addPath(t, game.parentName, disk.merge, disk.sha1);
      else
        addPath(t, game.name, disk.name, disk.sha1);
    }
  }
  auto pathLess = [&](const PathEntry& a, const PathEntry& b) {
    if (int c = pathOf(t, a).compare(pathOf(t, b))) return c < 0;
    return compareSha1(a.sha1, b.sha1) < 0;
  };
  std::sort(t.byPath.begin(), t.byPath.end(), pathLess);
  auto last = std::unique(t.byPath.begin(), t.byPath.end(), [&](const PathEntry& a, const PathEntry& b) {
    return pathOf(t, a) == pathOf(t, b) && sameSha1(a.sha1, b.sha1);
  });
  t.byPath.erase(last, t.byPath.end());
  t.bySha1 = t.byPath;
  std::stable_sort(t.bySha1.begin(), t.bySha1.end(), [](const PathEntry& a, const PathEntry& b) {
    return compareSha1(a.sha1, b.sha1) < 0;
  });
}

// The first entry (in path order) that holds this SHA1, or nullptr.
const PathEntry* firstWithSha1(const PathTable& t, std::string_view sha1) {
  auto it = std::lower_bound(t.bySha1.begin(), t.bySha1.end(), sha1,
                             [](const PathEntry& e, std::string_view key) { return compareSha1(e.sha1, key) < 0; });
  return it != t.bySha1.end() && sameSha1(it->sha1, sha1) ? &*it : nullptr;
}

bool holds(const PathTable& t, std::string_view path, std::string_view sha1) {
  auto it = std::lower_bound(t.byPath.begin(), t.byPath.end(), path, [&](const PathEntry& e, std::string_view key) {
    return pathOf(t, e) < key;
  });
  for (; it != t.byPath.end() && pathOf(t, *it) == path; ++it)
    if (sameSha1(it->sha1, sha1)) return true;
  return false;
}

// Appends the path as a line unless it is the line appended last.
void appendPathLine(std::string& out, std::string_view path, std::string_view& last) {
  if (!out.empty() && path == last) return;
  out.append(path);
  out.push_back('\n');
  last = path;
}

struct Move {
  std::string_view from;
  std::string_view to;
};

}  // namespace

void buildChdLists(const Dat& oldDat, const Dat& newDat, ChdLayout layout, ChdLists& lists) {
  lists = ChdLists();
  if (layout == ChdLayout::kNoLists) return;
  PathTable oldTable, newTable;
  buildTable(oldDat, layout, oldTable);
  buildTable(newDat, layout, newTable);

  std::vector<Move> moves;
  std::string_view last;
  for (const PathEntry& e : newTable.byPath) {
    const std::string_view path = pathOf(newTable, e);
    const PathEntry* held = firstWithSha1(oldTable, e.sha1);
    if (!held)
      appendPathLine(lists.toGet, path, last);
    else if (!holds(oldTable, path, e.sha1))
      moves.push_back({pathOf(oldTable, *held), path});
  }
  std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  for (size_t i = 0; i < moves.size(); ++i) {
    if (i > 0 && moves[i].from == moves[i - 1].from && moves[i].to == moves[i - 1].to) continue;
    lists.toMove.append(moves[i].from).append(" -> ").append(moves[i].to).push_back('\n');
  }
  last = {};
  for (const PathEntry& e : oldTable.byPath)
    if (!firstWithSha1(newTable, e.sha1)) appendPathLine(lists.notNeeded, pathOf(oldTable, e), last);
}
