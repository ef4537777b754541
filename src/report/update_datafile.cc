// The update datafile: the ROM files a collection of the old listing lacks
// for the new one, as the XML datafile that ROM managers read.
//
// It holds what two summary sections name. A GameChange of "Game additions"
// (kGameAdditionsMask) gives every ROM of its new game; one of "Games
// requiring additional ROMs" (kRomAdditionsMask) gives the ROMs that verbose
// mode lists under it (showsAddedRom), whether or not they are "already in
// MAME": a ROM manager finds those in the collection's other ZIPs. ROMs whose
// CRC text is "00000000" (no good dump) or empty (none known) are left out,
// and a game left without ROMs is not written.
//
// The selected GameChanges are gathered in one table of (new game position,
// GameChange) records and sorted, so the games come in the new listing's
// name order, the order of its game table, and the GameChanges of one new
// game (several old games can be paired with it) lie side by side and make
// one <game>. Its ROMs are then taken in one pass over the game's ROM run,
// which is in ROM order: every ROM for an added game; otherwise the ROMs
// that some GameChange of the group lists as added. Each GameChange's added
// ROMs stand in its RomChange list in ROM-run order too (the ROM walk only
// moves forward), so one cursor per GameChange, kept in its record, finds
// them, and a ROM listed by two GameChanges is written once. A ROM that
// the game itself names twice alike (same name, CRC, size and merge name;
// the two stand side by side in ROM order) is written once too.
//
// With a set type (the set-type records given), the games are those of its
// two game lists: a game requiring new ROMs gives its added ROMs as above,
// an added game the files it brings into its ZIP of that type
// (ownZipFiles: its ROMs less those of its parent with -s and -m, less
// its BIOS set's with --separate-bios, and its devices' ROMs with -f), its
// own ROMs among them in ROM order, then the others in CRC order (the
// ZIP's order: CRC text, then name).
//
// With disks asked for (the old listing given), every new game also lists,
// after its ROMs, its disks whose SHA1 no disk of the old listing has (a
// CHD the collection holds under another name is moved, not fetched), each
// once; a game that needs disks alone is written too, so then the new game
// of every GameDiskChange is looked at as well, in name order (a new game
// with such a disk always has one: its disks differ from its old game's,
// and so a report cut to a collection cuts the disks with its changes).
//
// One game at a time is built in a single text buffer, which only ever
// grows, and written to the stream; nothing else is allocated per game or
// ROM. Every value passes through appendXmlText, so the file is well-formed
// XML 1.0 in UTF-8 whatever bytes the listing holds, with "\n" line ends.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "listing/dat/disk_order.h"
#include "listing/dat/text_order.h"
#include "report/zip_contents.h"
#include "report/report.h"

namespace {

// One selected GameChange: the position of its new game in the name-sorted
// game table, its own position, and its cursor into its RomChange list.
struct Selected {
  uint32_t game;
  uint32_t change;
  uint32_t nextRomChange;
};

bool selects(const GameChange& c) {
  return c.newGame && (c.flags & (kGameAdditionsMask | kRomAdditionsMask));
}

bool hasWantedCrc(const Rom& rom) { return !rom.crc.empty() && rom.crc != "00000000"; }

std::string_view baseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void appendAttribute(std::string& out, const char* name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendXmlText(out, value);
  out += '"';
}

void appendElement(std::string& out, const char* indent, const char* name, std::string_view value) {
  out += indent;
  out += '<';
  out += name;
  out += '>';
  appendXmlText(out, value);
  out += "</";
  out += name;
  out += ">\n";
}

void appendGameStart(std::string& out, const Game& game) {
  out += "\t<game";
  appendAttribute(out, "name", game.name);
  if (game.parentName != game.name) {
    appendAttribute(out, "cloneof", game.parentName);
    appendAttribute(out, "romof", game.parentName);
  }
  out += ">\n";
  appendElement(out, "\t\t", "description", game.description);
}

void appendRom(std::string& out, const Rom& rom) {
  out += "\t\t<rom";
  appendAttribute(out, "name", rom.name);
  if (!rom.size.empty()) appendAttribute(out, "size", rom.size);
  appendAttribute(out, "crc", rom.crc);
  if (!rom.merge.empty()) appendAttribute(out, "merge", rom.merge);
  out += "/>\n";
}

// A listing may name one file twice in a game (loaded at two places); the
// ROM run puts the two side by side, and the datafile names the file once.
bool sameRom(const Rom& a, const Rom& b) {
  return a.crc == b.crc && a.name == b.name && a.merge == b.merge && a.size == b.size;
}

// Whether the GameChange lists the ROM as added; moves its cursor past the
// ROM when it does.
bool listsAsAdded(const Changes& changes, Selected& s, const Rom* rom) {
  const std::span<const RomChange> list = romChangesOf(changes, changes.games[s.change]);
  while (s.nextRomChange < list.size() && !showsAddedRom(kRomAdditionsMask, list[s.nextRomChange]))
    ++s.nextRomChange;
  if (s.nextRomChange >= list.size() || list[s.nextRomChange].newRom != rom) return false;
  ++s.nextRomChange;
  return true;
}

// Whether the datafile lists the disk: it has a SHA1 that no disk of the
// old listing has.
bool wantedDisk(const Disk& disk, const Dat* oldDat) {
  return !disk.sha1.empty() && !hasDiskSha1(oldDat->diskIndex, disk.sha1);
}

void appendDisk(std::string& out, const Disk& disk) {
  out += "\t\t<disk";
  appendAttribute(out, "name", disk.name);
  appendAttribute(out, "sha1", disk.sha1);
  out += "/>\n";
}

// Appends the <game> of the group's new game, or nothing when none of its
// ROMs (and, with oldDat, none of its disks) is wanted. The group may be
// empty when only disks are asked about.
// Whether the run holds a ROM of that name and CRC text (the run is in ROM
// order: by CRC text first).
bool runHolds(std::span<const Rom> run, const Rom* file) {
  auto it = std::lower_bound(run.begin(), run.end(), file->crc,
                             [](const Rom& r, std::string_view crc) { return compareText(r.crc, crc) < 0; });
  for (; it != run.end() && sameText(it->crc, file->crc); ++it)
    if (sameText(it->name, file->name)) return true;
  return false;
}

void appendGame(std::string& out, const Dat& newDat, const Changes& changes, const Game& game,
                std::span<Selected> group, const Dat* oldDat, ZipLister* zips) {
  bool everyRom = false;
  for (const Selected& s : group) everyRom = everyRom || (changes.games[s.change].flags & kGameAdditionsMask);
  bool started = false;
  const Rom* written = nullptr;
  // With a set type, an added game's entry holds the files it brings into
  // its ZIP: its own ROMs among them in ROM order, then the others (a
  // device's, with -f) in the ZIP's order.
  thread_local std::vector<const Rom*> files;
  files.clear();
  if (everyRom && zips) ownZipFiles(*zips, static_cast<uint32_t>(&game - newDat.games.data()), files);
  if (!group.empty()) {
    for (const Rom& rom : romsOf(newDat, game)) {
      bool wanted = everyRom;
      if (!everyRom)
        for (Selected& s : group) wanted = listsAsAdded(changes, s, &rom) || wanted;
      if (wanted && everyRom && zips) wanted = std::binary_search(files.begin(), files.end(), &rom, zipFileLess);
      if (!wanted || !hasWantedCrc(rom) || (written && sameRom(*written, rom))) continue;
      if (!started) appendGameStart(out, game);
      started = true;
      written = &rom;
      appendRom(out, rom);
    }
    for (const Rom* file : files) {
      if (runHolds(romsOf(newDat, game), file)) continue;
      if (!started) appendGameStart(out, game);
      started = true;
      appendRom(out, *file);
    }
  }
  if (oldDat) {
    const Disk* writtenDisk = nullptr;
    for (const Disk& disk : disksOf(newDat, game)) {
      if (!wantedDisk(disk, oldDat)) continue;
      if (writtenDisk && writtenDisk->name == disk.name && sameSha1(writtenDisk->sha1, disk.sha1)) continue;
      if (!started) appendGameStart(out, game);
      started = true;
      writtenDisk = &disk;
      appendDisk(out, disk);
    }
  }
  if (started) out += "\t</game>\n";
}

void writeText(FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

void writeUpdateDatafile(FILE* out, std::string_view oldPath, std::string_view newPath,
                         const Dat& newDat, const Changes& changes, const Dat* oldDat,
                         const SetTypeResult* sets) {
  std::vector<Selected> selected;
  const bool setType = sets && sets->setType != SET_NONE;
  ZipLister zips;
  if (setType) {
    beginZipLister(zips, newDat, sets->setType);
    for (const std::vector<GameListEntry>* list : {&sets->newRoms, &sets->additions})
      for (const GameListEntry& e : *list)
        selected.push_back({static_cast<uint32_t>(changes.games[e.change].newGame - newDat.games.data()), e.change, 0});
  } else {
    selected.reserve(static_cast<size_t>(std::count_if(changes.games.begin(), changes.games.end(), selects)));
    for (size_t i = 0; i < changes.games.size(); ++i) {
      const GameChange& c = changes.games[i];
      if (selects(c))
        selected.push_back({static_cast<uint32_t>(c.newGame - newDat.games.data()), static_cast<uint32_t>(i), 0});
    }
  }
  std::sort(selected.begin(), selected.end(), [](const Selected& a, const Selected& b) {
    return a.game != b.game ? a.game < b.game : a.change < b.change;
  });

  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n";
  const std::string from = std::string(baseName(oldPath)) + " to " + std::string(baseName(newPath));
  appendElement(text, "\t\t", "name", "Update from " + from);
  appendElement(text, "\t\t", "description", "ROMs needed to go from " + from);
  appendElement(text, "\t\t", "author", "Romdelta");
  text += "\t</header>\n";
  writeText(out, text);
  // The selected games' groups in turn; with disks, every new game in name
  // order (a game may need a disk alone), each with its group if any.
  size_t first = 0;
  auto writeGame = [&](size_t game) {
    size_t end = first;
    while (end < selected.size() && selected[end].game == game) ++end;
    text.clear();
    appendGame(text, newDat, changes, newDat.games[game],
               std::span<Selected>(selected.data() + first, end - first), oldDat, setType ? &zips : nullptr);
    writeText(out, text);
    first = end;
  };
  if (oldDat) {
    // A new game with a disk the old listing lacks has disks that differ
    // from its old game's: it is the new game of a GameDiskChange.
    std::vector<size_t> games;
    games.reserve(selected.size() + changes.diskGames.size());
    for (const Selected& s : selected) games.push_back(s.game);
    for (const GameDiskChange& c : changes.diskGames)
      if (c.newGame) games.push_back(static_cast<size_t>(c.newGame - newDat.games.data()));
    std::sort(games.begin(), games.end());
    games.erase(std::unique(games.begin(), games.end()), games.end());
    for (const size_t game : games) writeGame(game);
  } else {
    while (first < selected.size()) writeGame(selected[first].game);
  }
  std::fputs("</datafile>\n", out);
}

bool updateDatafileHasGames(const Dat& newDat, const Changes& changes, const Dat* oldDat,
                            const SetTypeResult* sets) {
  // With a set type, every entry of the game lists brings a file with a dump.
  const bool setType = sets && sets->setType != SET_NONE;
  if (setType && (!sets->newRoms.empty() || !sets->additions.empty())) return true;
  for (const GameChange& c : changes.games) {
    if (setType || !selects(c)) continue;
    if (c.flags & kGameAdditionsMask) {
      for (const Rom& rom : romsOf(newDat, *c.newGame))
        if (hasWantedCrc(rom)) return true;
      continue;
    }
    for (const RomChange& r : romChangesOf(changes, c))
      if (showsAddedRom(kRomAdditionsMask, r) && hasWantedCrc(*r.newRom)) return true;
  }
  if (oldDat)
    for (const GameDiskChange& c : changes.diskGames)
      if (c.newGame)
        for (const Disk& disk : disksOf(newDat, *c.newGame))
          if (wantedDisk(disk, oldDat)) return true;
  return false;
}
