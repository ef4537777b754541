// The JSON report: what the log says, with every detail, for scripts.
//
// One document (format version 1, laid out by json_writer.h) holds the
// tool, the mode, each listing's file and counts, the top-level rename
// list, and one object per GameChange in table order (the log's order):
// its kinds as words (kChangeKinds; see gameKinds), the summary sections that show it
// (kSummarySections, in every mode), its old and new game (null where
// there is none) and every RomChange with its kinds, old and new ROM
// (null where the change has none: kOldRomFlags, kNewRomFlags) and the
// mark an added ROM gets (addedRomMark). In a set-type mode "sets" holds
// that mode's lists as the set-type records hold them (set_type_result.h),
// read as the log reads them; null otherwise. The non-merged set type with
// BIOS sets apart adds "separate-bios": true after the mode. With the disks compared
// (-d), "disks" holds each GameDiskChange in the CHD section's order
// (chdSectionOrder) with its kinds, games and DiskChanges, and the CHD
// lists of the mode (empty in the summary modes); null otherwise.
// Descriptions are whole.
// Every selection is the one the log makes, read from the same tables and
// procedures, so the two cannot disagree.
//
// The document is written as the tables are walked; the writer's buffer
// is handed to the stream after each game.
#include <cstdio>
#include <iterator>
#include <string>

#include "report/json_report.h"

#include "report/report.h"

#ifndef ROMDELTA_VERSION
#error "ROMDELTA_VERSION is set by the build"
#endif

namespace {

const char* modeName(SetType setType, bool verbose) {
  switch (setType) {
    case SET_MERGED: return "merged";
    case SET_SPLIT: return "split";
    case SET_NONMERGED:
    case SET_NONMERGED_BIOS_APART: return "non-merged";
    case SET_FULL_NONMERGED: return "full-non-merged";
    default: return verbose ? "verbose" : "summary";
  }
}

void writeListing(JsonWriter& w, const Dat& dat) {
  beginJsonObject(w);
  writeJsonKey(w, "file");
  writeJsonText(w, dat.fileName);
  writeJsonKey(w, "games");
  writeJsonNumber(w, shownGameCount(dat));
  writeJsonKey(w, "roms");
  writeJsonNumber(w, shownRomCount(dat));
  endJsonObject(w);
}

void writeGame(JsonWriter& w, const Game* game) {
  if (!game) return writeJsonNull(w);
  beginJsonObject(w);
  writeJsonKey(w, "name");
  writeJsonText(w, game->name);
  writeJsonKey(w, "description");
  writeJsonText(w, game->description);
  writeJsonKey(w, "parent");
  if (game->parentName != game->name)
    writeJsonText(w, game->parentName);
  else
    writeJsonNull(w);
  endJsonObject(w);
}

void writeRom(JsonWriter& w, const Rom* rom) {
  if (!rom) return writeJsonNull(w);
  beginJsonObject(w);
  writeJsonKey(w, "name");
  writeJsonText(w, rom->name);
  writeJsonKey(w, "merge");
  writeJsonTextOrNull(w, rom->merge);
  writeJsonKey(w, "size");
  writeJsonTextOrNull(w, rom->size);
  writeJsonKey(w, "crc");
  writeJsonTextOrNull(w, rom->crc);
  endJsonObject(w);
}

void writeKinds(JsonWriter& w, uint32_t flags) {
  beginJsonArray(w);
  for (const ChangeKind& kind : kChangeKinds)
    if (flags & kind.bits) writeJsonText(w, kind.name);
  endJsonArray(w);
}

void writeMark(JsonWriter& w, std::span<const RomIndexEntry> oldRomIndex, const RomChange& r) {
  if (!(r.flags & (CHG_ROM_ADDED | CHG_PARENT_ROM_ADDED))) return writeJsonNull(w);
  switch (addedRomMark(oldRomIndex, *r.newRom)) {
    case AddedRomMark::kJustIgnore: return writeJsonText(w, "just-ignore");
    case AddedRomMark::kAlreadyInOld: return writeJsonText(w, "already-in-mame");
    case AddedRomMark::kNone: return writeJsonNull(w);
  }
}

void writeRomChange(JsonWriter& w, std::span<const RomIndexEntry> oldRomIndex, const RomChange& r) {
  beginJsonObject(w);
  writeJsonKey(w, "kinds");
  writeKinds(w, r.flags);
  writeJsonKey(w, "old");
  writeRom(w, r.flags & kOldRomFlags ? r.oldRom : nullptr);
  writeJsonKey(w, "new");
  writeRom(w, r.flags & kNewRomFlags ? r.newRom : nullptr);
  writeJsonKey(w, "mark");
  writeMark(w, oldRomIndex, r);
  endJsonObject(w);
}

bool isClone(const Game* game) { return game && game->parentName != game->name; }

// The game's kinds. The comparison counts a parent change whenever the
// parent names differ, and a game that is no clone is its own parent, so a
// renamed one has a "new parent" too; the report names a parent change
// only where a clone's parent is involved, as the game lines show it.
uint32_t gameKinds(uint32_t flags, const Game* oldGame, const Game* newGame) {
  if (!isClone(oldGame) && !isClone(newGame)) return flags & ~CHG_PARENT_CHANGED;
  return flags;
}

void writeGameChange(JsonWriter& w, const Dat& oldDat, const Changes& changes, const GameChange& c) {
  beginJsonObject(w);
  writeJsonKey(w, "kinds");
  writeKinds(w, gameKinds(c.flags, c.oldGame, c.newGame));
  writeJsonKey(w, "sections");
  beginJsonArray(w);
  for (const SummarySection& section : kSummarySections)
    if (c.flags & section.mask) writeJsonText(w, section.key);
  endJsonArray(w);
  writeJsonKey(w, "old");
  writeGame(w, c.oldGame);
  writeJsonKey(w, "new");
  writeGame(w, c.newGame);
  writeJsonKey(w, "roms");
  beginJsonArray(w);
  for (const RomChange& r : romChangesOf(changes, c)) writeRomChange(w, oldDat.romIndex, r);
  endJsonArray(w);
  endJsonObject(w);
}

void writeRenames(JsonWriter& w, const Changes& changes) {
  beginJsonArray(w);
  for (const GameChange& c : changes.games) {
    if (!(c.flags & CHG_GAME_RENAMED)) continue;
    beginJsonObject(w);
    writeJsonKey(w, "old");
    writeJsonText(w, c.oldGame->name);
    writeJsonKey(w, "new");
    writeJsonText(w, c.newGame->name);
    endJsonObject(w);
  }
  endJsonArray(w);
}

void writeSets(JsonWriter& w, const SetTypeResult& sets, const Changes& changes) {
  if (sets.setType == SET_NONE) return writeJsonNull(w);
  beginJsonObject(w);
  writeJsonKey(w, "rebuild");
  beginJsonArray(w);
  std::string zip;
  for (const RebuildEntry& e : sets.rebuild) {
    beginJsonObject(w);
    writeJsonKey(w, "name");
    writeJsonText(w, e.zipName);
    writeJsonKey(w, "zip");
    zip.assign(e.zipName).append(".zip");
    writeJsonText(w, zip);
    writeJsonKey(w, "description");
    writeJsonText(w, e.description);
    endJsonObject(w);
  }
  endJsonArray(w);
  for (size_t i = 0; i < std::size(kGameLists); ++i) {
    writeJsonKey(w, kGameLists[i].key);
    beginJsonArray(w);
    for (const GameListEntry& e : gameListOf(sets, i)) writeGame(w, changes.games[e.change].newGame);
    endJsonArray(w);
  }
  endJsonObject(w);
}

void writeDisk(JsonWriter& w, const Disk* disk) {
  if (!disk) return writeJsonNull(w);
  beginJsonObject(w);
  writeJsonKey(w, "name");
  writeJsonText(w, disk->name);
  writeJsonKey(w, "merge");
  writeJsonTextOrNull(w, disk->merge);
  writeJsonKey(w, "sha1");
  writeJsonTextOrNull(w, disk->sha1);
  endJsonObject(w);
}

// The lines of a CHD list as strings; "old -> new" lines as pairs.
void writeChdList(JsonWriter& w, const std::string& lines, bool moves) {
  beginJsonArray(w);
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find('\n', at);
    const std::string_view line(lines.data() + at, end - at);
    if (moves) {
      const size_t arrow = line.find(" -> ");
      beginJsonObject(w);
      writeJsonKey(w, "old");
      writeJsonText(w, line.substr(0, arrow));
      writeJsonKey(w, "new");
      writeJsonText(w, line.substr(arrow + 4));
      endJsonObject(w);
    } else {
      writeJsonText(w, line);
    }
    at = end + 1;
  }
  endJsonArray(w);
}

void writeDisks(JsonWriter& w, const Changes& changes, const ChdLists& lists) {
  beginJsonObject(w);
  writeJsonKey(w, "games");
  beginJsonArray(w);
  for (uint32_t i : chdSectionOrder(changes)) {
    const GameDiskChange& c = changes.diskGames[i];
    beginJsonObject(w);
    writeJsonKey(w, "kinds");
    writeKinds(w, gameKinds(c.flags, c.oldGame, c.newGame));
    writeJsonKey(w, "old");
    writeGame(w, c.oldGame);
    writeJsonKey(w, "new");
    writeGame(w, c.newGame);
    writeJsonKey(w, "disks");
    beginJsonArray(w);
    for (const DiskChange& d : diskChangesOf(changes, c)) {
      beginJsonObject(w);
      writeJsonKey(w, "kinds");
      writeKinds(w, d.flags);
      writeJsonKey(w, "old");
      writeDisk(w, d.oldDisk);
      writeJsonKey(w, "new");
      writeDisk(w, d.newDisk);
      endJsonObject(w);
    }
    endJsonArray(w);
    endJsonObject(w);
    flushJson(w);
  }
  endJsonArray(w);
  writeJsonKey(w, "to-get");
  writeChdList(w, lists.toGet, false);
  writeJsonKey(w, "to-move");
  writeChdList(w, lists.toMove, true);
  writeJsonKey(w, "no-longer-needed");
  writeChdList(w, lists.notNeeded, false);
  endJsonObject(w);
}

}  // namespace

void writeJsonHead(JsonWriter& w, SetType setType, bool verbose) {
  writeJsonKey(w, "tool");
  writeJsonText(w, "Romdelta");
  writeJsonKey(w, "version");
  writeJsonText(w, ROMDELTA_VERSION);
  writeJsonKey(w, "format-version");
  writeJsonNumber(w, 1);
  writeJsonKey(w, "mode");
  writeJsonText(w, modeName(setType, verbose));
  if (setType == SET_NONMERGED_BIOS_APART) {
    writeJsonKey(w, "separate-bios");
    writeJsonBool(w, true);
  }
}

void writeJsonPair(JsonWriter& w, const SetTypeResult& sets, const Dat& oldDat, const Dat& newDat,
                   const Changes& changes, bool withDisks, const ChdLists* chdLists) {
  const SetType setType = sets.setType;
  ChdLists own;
  if (withDisks && !chdLists) buildChdLists(oldDat, newDat, chdLayoutFor(setType), own);
  const ChdLists& chd = chdLists ? *chdLists : own;
  writeJsonKey(w, "listings");
  beginJsonObject(w);
  writeJsonKey(w, "old");
  writeListing(w, oldDat);
  writeJsonKey(w, "new");
  writeListing(w, newDat);
  endJsonObject(w);
  writeJsonKey(w, "renames");
  writeRenames(w, changes);
  writeJsonKey(w, "games");
  beginJsonArray(w);
  for (const GameChange& c : changes.games) {
    writeGameChange(w, oldDat, changes, c);
    flushJson(w);
  }
  endJsonArray(w);
  writeJsonKey(w, "sets");
  writeSets(w, sets, changes);
  writeJsonKey(w, "disks");
  if (withDisks)
    writeDisks(w, changes, chd);
  else
    writeJsonNull(w);
}

void writeJsonReport(FILE* out, const SetTypeResult& sets, bool verbose, const Dat& oldDat, const Dat& newDat,
                     const Changes& changes, bool withDisks, const ChdLists* chdLists) {
  JsonWriter w(out);
  beginJsonObject(w);
  writeJsonHead(w, sets.setType, verbose);
  writeJsonPair(w, sets, oldDat, newDat, changes, withDisks, chdLists);
  endJsonObject(w);
  finishJson(w);
}
