// Summary sections.
//
// Each selected GameChange gets its game lines: "< " old and "> " new for a
// rename or parent change, the old game unprefixed for ROM changes alone,
// "< " old for a removal and "> " new for an addition. Then, verbose, one
// ROM line per ROM state ("< " old, "> " new; added ROMs carry a mark when
// their CRC is "00000000" or already in the old listing), or, not verbose,
// one Changes line naming the kinds of ROM change in a fixed order. A blank
// line closes each game, except in the removal and addition sections, which
// end with one blank line instead.
#include <cstdio>

#include "report/report.h"

namespace {

struct ChangeWord {
  uint32_t bits;
  const char* word;
};

constexpr ChangeWord kChangeWords[] = {
    {CHG_ROM_RENAMED, "ROM renames"},
    {CHG_PARENT_ROM_RENAMED, "ROM renames (in parent)"},
    {CHG_ROM_REMOVED, "ROM removals"},
    {CHG_PARENT_ROM_REMOVED, "ROM removals (in parent)"},
    {CHG_ROM_ADDED, "ROM additions"},
    {CHG_PARENT_ROM_ADDED, "ROM additions (in parent)"},
    {CHG_MERGE_ADDED | CHG_MERGE_REMOVED, "ROM merge details"},
};

constexpr uint32_t kAllChangeWords = 0x77C0;
constexpr uint32_t kOldRomShown = CHG_ROM_RENAMED | CHG_PARENT_ROM_RENAMED | CHG_ROM_REMOVED |
                                  CHG_PARENT_ROM_REMOVED | CHG_MERGE_ADDED | CHG_MERGE_REMOVED;
constexpr uint32_t kNewRomShown =
    CHG_ROM_RENAMED | CHG_PARENT_ROM_RENAMED | CHG_MERGE_ADDED | CHG_MERGE_REMOVED;
constexpr uint32_t kTwoGameLines = CHG_GAME_RENAMED | CHG_PARENT_CHANGED;
constexpr uint32_t kAddedOrRemoved = CHG_GAME_ADDED | CHG_GAME_REMOVED;

void writeLine(FILE* log, const char* prefix, const std::string& line) {
  std::fputs(prefix, log);
  std::fwrite(line.data(), 1, line.size(), log);
  std::fputc('\n', log);
}

void writeGameLine(FILE* log, const char* prefix, const Game& game, std::string& line) {
  line.clear();
  appendGameLine(line, game);
  writeLine(log, prefix, line);
}

void writeRomLines(FILE* log, uint32_t mask, std::span<const RomIndexEntry> romIndex,
                   const RomChange& r, std::string& line) {
  const bool showsAdditions = mask & CHG_ROM_ADDED;
  if ((r.flags & kOldRomShown) && !showsAdditions) {
    line.clear();
    appendRomLine(line, *r.oldRom);
    writeLine(log, "< ", line);
  }
  if ((r.flags & kNewRomShown) && !showsAdditions) {
    line.clear();
    appendRomLine(line, *r.newRom);
    writeLine(log, "> ", line);
  }
  if (showsAddedRom(mask, r)) {
    line.assign("> ");
    appendRomLine(line, *r.newRom);
    std::fwrite(line.data(), 1, line.size(), log);
    if (r.newRom->crc == "00000000")
      std::fputs(" *just ignore\n", log);
    else if (hasRomCrc(romIndex, r.newRom->crc))
      std::fputs(" *already in MAME\n", log);
    else
      std::fputc('\n', log);
  }
}

void writeChangesLine(FILE* log, uint32_t shared) {
  std::fputs("Changes: ", log);
  bool first = true;
  for (const ChangeWord& w : kChangeWords) {
    if (!(shared & w.bits)) continue;
    if (!first) std::fputs(", ", log);
    std::fputs(w.word, log);
    first = false;
  }
  std::fputc('\n', log);
}

}  // namespace

void writeChangeSection(FILE* log, uint32_t mask, std::string_view title,
                        std::span<const RomIndexEntry> romIndex, const Changes& changes,
                        bool verbose) {
  std::string line;
  bool shown = false;
  for (const GameChange& c : changes.games) {
    const uint32_t F = c.flags;
    if (!(F & mask)) continue;
    if (!shown) writeSectionHeader(log, title);
    shown = true;
    if (F & (kTwoGameLines | CHG_GAME_REMOVED))
      writeGameLine(log, "< ", *c.oldGame, line);
    else if (!(F & CHG_GAME_ADDED))
      writeGameLine(log, "", *c.oldGame, line);
    if (F & (kTwoGameLines | CHG_GAME_ADDED)) writeGameLine(log, "> ", *c.newGame, line);
    if (verbose) {
      for (const RomChange& r : romChangesOf(changes, c)) writeRomLines(log, mask, romIndex, r, line);
    } else if (F & mask & kAllChangeWords) {
      writeChangesLine(log, F & mask);
    }
    if (!(F & kAddedOrRemoved)) std::fputc('\n', log);
  }
  if (shown && (mask & kAddedOrRemoved)) std::fputc('\n', log);
}
