// The "CHD changes" section.
//
// The GameDiskChanges are put in byte order of their game's new name (a
// removed game's old name) by a stable sort of their positions, so games
// of one name keep the order the comparison made them in. Each gets the
// game lines of the other sections ("< " old and "> " new for a rename or
// a parent change, the old game unprefixed for disk changes alone, "< "
// old for a removed game, "> " new for an added one), then a Changes line
// naming its kinds of disk change in a fixed order, then, with showDisks,
// one disk line per disk state ("< " old, "> " new) in the order of its
// DiskChange run, and a blank line. For a set-type layout the CHD lists
// follow, each as its title, its lines and a blank line. The section is
// written when it has a game or a list entry, and not at all otherwise.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "report/report.h"

namespace {

void writeText(FILE* log, const std::string& text) { std::fwrite(text.data(), 1, text.size(), log); }

void appendGameLines(std::string& out, const GameDiskChange& c) {
  const uint32_t F = c.flags;
  if (F & (kTwoGameLines | CHG_GAME_REMOVED)) {
    out.append("< ");
    appendGameLine(out, *c.oldGame);
    out.push_back('\n');
  } else if (!(F & CHG_GAME_ADDED)) {
    appendGameLine(out, *c.oldGame);
    out.push_back('\n');
  }
  if (F & (kTwoGameLines | CHG_GAME_ADDED)) {
    out.append("> ");
    appendGameLine(out, *c.newGame);
    out.push_back('\n');
  }
}

void appendChangesLine(std::string& out, uint32_t flags) {
  out.append("Changes: ");
  bool first = true;
  for (const ChangeKind& w : kChangeKinds) {
    if (!(flags & w.bits & kDiskKinds)) continue;
    if (!first) out.append(", ");
    out.append(w.logWord);
    first = false;
  }
  out.push_back('\n');
}

void appendDiskLines(std::string& out, const DiskChange& d) {
  if (d.oldDisk) {
    out.append("< ");
    appendDiskLine(out, *d.oldDisk);
    out.push_back('\n');
  }
  if (d.newDisk) {
    out.append("> ");
    appendDiskLine(out, *d.newDisk);
    out.push_back('\n');
  }
}

std::string_view sortName(const GameDiskChange& c) {
  return c.newGame ? c.newGame->name : c.oldGame->name;
}

void writeList(FILE* log, const char* title, const std::string& lines) {
  if (lines.empty()) return;
  std::fputs(title, log);
  std::fputc('\n', log);
  writeText(log, lines);
  std::fputc('\n', log);
}

}  // namespace

std::vector<uint32_t> chdSectionOrder(const Changes& changes) {
  std::vector<uint32_t> order(changes.diskGames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return sortName(changes.diskGames[a]) < sortName(changes.diskGames[b]);
  });
  return order;
}

void writeChdSection(FILE* log, const Dat& oldDat, const Dat& newDat, const Changes& changes,
                     bool showDisks, ChdLayout layout, const ChdLists* given) {
  ChdLists own;
  if (!given) buildChdLists(oldDat, newDat, layout, own);
  const ChdLists& lists = given ? *given : own;
  if (changes.diskGames.empty() && lists.toGet.empty() && lists.toMove.empty() &&
      lists.notNeeded.empty())
    return;
  const std::vector<uint32_t> order = chdSectionOrder(changes);
  writeSectionHeader(log, "CHD changes");
  std::string text;
  for (uint32_t i : order) {
    const GameDiskChange& c = changes.diskGames[i];
    text.clear();
    appendGameLines(text, c);
    appendChangesLine(text, c.flags);
    if (showDisks)
      for (const DiskChange& d : diskChangesOf(changes, c)) appendDiskLines(text, d);
    text.push_back('\n');
    writeText(log, text);
  }
  writeList(log, "CHDs to get:", lists.toGet);
  writeList(log, "CHDs to rename or move:", lists.toMove);
  writeList(log, "CHDs no longer needed:", lists.notNeeded);
}
