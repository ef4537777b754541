// Set-type sections.
//
// The rebuild list gathers one entry per ZIP name: first the old games that
// the own-set mask selects (their own ZIP), then the parents of the old
// games that the parent-set mask selects (the parent's ZIP; a game that is
// its own parent names its own). The first entry for a name keeps its
// description. Duplicates are dropped by a stable sort on the name, which
// keeps the first-gathered entry of each name and leaves the list sorted.
// Each rebuild line shows its description cut to 56 bytes, never inside a
// UTF-8 character (descriptionCutLength). The game lists show the new game
// of each selected GameChange in table order.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "report/report.h"

namespace {

constexpr size_t kRebuildDescription = 56;

}  // namespace

std::vector<RebuildEntry> rebuildList(uint32_t ownMask, uint32_t parentMask, const Changes& changes) {
  std::vector<RebuildEntry> entries;
  for (const GameChange& c : changes.games)
    if ((c.flags & ownMask) && c.oldGame)
      entries.push_back({c.oldGame->name, c.oldGame->description});
  for (const GameChange& c : changes.games)
    if ((c.flags & parentMask) && c.oldGame)
      entries.push_back({c.oldGame->parentName, c.oldGame->parentDescription});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const RebuildEntry& a, const RebuildEntry& b) { return a.zipName < b.zipName; });
  auto last = std::unique(entries.begin(), entries.end(),
                          [](const RebuildEntry& a, const RebuildEntry& b) {
                            return a.zipName == b.zipName;
                          });
  entries.erase(last, entries.end());
  return entries;
}

void writeRebuildList(FILE* log, uint32_t ownMask, uint32_t parentMask, std::string_view title,
                      const Changes& changes) {
  writeRebuildEntries(log, title, rebuildList(ownMask, parentMask, changes));
}

void writeRebuildEntries(FILE* log, std::string_view title, std::span<const RebuildEntry> entries) {
  if (entries.empty()) return;
  writeSectionHeader(log, title);
  std::string line;
  for (const RebuildEntry& e : entries) {
    const size_t kept = descriptionCutLength(e.description, kRebuildDescription);
    line.assign(e.description.substr(0, kept));
    line.append(" [rebuild ");
    line.append(e.zipName);
    line.append(".zip]\n");
    std::fwrite(line.data(), 1, line.size(), log);
  }
  std::fputc('\n', log);
}

void buildReportLists(SetType setType, const Dat& oldDat, const Dat* newDat, const Changes& changes,
                      ReportLists& lists) {
  lists = ReportLists();
  if (setType != SET_NONE) {
    const RebuildPlan plan = rebuildPlanFor(setType);
    lists.rebuild = rebuildList(plan.ownMask, plan.parentMask, changes);
  }
  if (newDat) buildChdLists(oldDat, *newDat, chdLayoutFor(setType), lists.chd);
}

void writeGameList(FILE* log, uint32_t mask, std::string_view title, const Changes& changes) {
  std::string line;
  bool shown = false;
  for (const GameChange& c : changes.games) {
    if (!gameListSelects(mask, c)) continue;
    if (!shown) writeSectionHeader(log, title);
    shown = true;
    line.clear();
    appendGameLine(line, *c.newGame);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), log);
  }
  if (shown) std::fputc('\n', log);
}
