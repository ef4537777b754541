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
    switch (addedRomMark(romIndex, *r.newRom)) {
      case AddedRomMark::kJustIgnore: std::fputs(" *just ignore\n", log); break;
      case AddedRomMark::kAlreadyInOld: std::fputs(" *already in MAME\n", log); break;
      case AddedRomMark::kNone: std::fputc('\n', log); break;
    }
  }
}

void writeChangesLine(FILE* log, uint32_t shared) {
  std::fputs("Changes: ", log);
  bool first = true;
  for (const ChangeKind& w : kChangeKinds) {
    if (!w.logWord || !(shared & w.bits)) continue;
    if (!first) std::fputs(", ", log);
    std::fputs(w.logWord, log);
    first = false;
  }
  std::fputc('\n', log);
}

}  // namespace

AddedRomMark addedRomMark(std::span<const RomIndexEntry> oldRomIndex, const Rom& rom) {
  if (rom.crc == "00000000") return AddedRomMark::kJustIgnore;
  if (hasRomCrc(oldRomIndex, rom.crc)) return AddedRomMark::kAlreadyInOld;
  return AddedRomMark::kNone;
}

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
