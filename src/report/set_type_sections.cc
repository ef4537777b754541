// Set-type sections: the records of set_type_result.h as the log shows
// them. Each rebuild line shows its description cut to 56 bytes, never
// inside a UTF-8 character (descriptionCutLength); the game lists show the
// new game of each entry's GameChange, in the list's order.
#include <cstdio>
#include <vector>

#include "report/report.h"

namespace {

constexpr size_t kRebuildDescription = 56;

}  // namespace

void writeRebuildList(FILE* log, std::string_view title, const std::vector<RebuildEntry>& entries) {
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

void buildReportLists(SetType setType, bool withDisks, const Dat& oldDat, const Dat& newDat,
                      const Changes& changes, ReportLists& lists) {
  lists = ReportLists();
  buildSetTypeResult(setType, oldDat, newDat, changes, lists.sets);
  if (withDisks) buildChdLists(oldDat, newDat, chdLayoutFor(setType), lists.chd);
}

void writeGameList(FILE* log, std::string_view title, const std::vector<GameListEntry>& entries,
                   const Changes& changes) {
  if (entries.empty()) return;
  writeSectionHeader(log, title);
  std::string line;
  for (const GameListEntry& e : entries) {
    line.clear();
    appendGameLine(line, *changes.games[e.change].newGame);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), log);
  }
  std::fputc('\n', log);
}
