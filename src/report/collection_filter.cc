// See collection_filter.h. Every look-up is a binary search of the sorted
// names; the old listing's game table, sorted by name, is walked once for
// the counts and the needed sets (a walk from each held set through romof
// and, with -f, device references, marking every game it reaches, so that
// each is reached once and loops end).
#include "report/collection_filter.h"

#include <algorithm>
#include <string>

#include "listing/dat/dat_index.h"

namespace {

// Gives the byte as unsigned, so that 80-FF sort after ASCII even where char is signed; only A-Z
// are folded.
unsigned char folded(char c, bool caseBlind) {
  const auto u = static_cast<unsigned char>(c);
  return caseBlind && u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The names must already be sorted by compareSetNames with this same caseBlind, or the binary
// search can miss a name that is there.
bool sortedHolds(std::span<const std::string_view> names, std::string_view set, bool caseBlind) {
  auto it = std::lower_bound(names.begin(), names.end(), set, [&](std::string_view a, std::string_view b) {
    return compareSetNames(a, b, caseBlind) < 0;
  });
  return it != names.end() && compareSetNames(*it, set, caseBlind) == 0;
}

// Whether the collection keeps the change of this old game by the game's
// own rule (none: an added game).
bool keepsGame(const CollectionView& c, SetType setType, const Game* oldGame) {
  if (!oldGame) return !c.additionsLeftOut;
  if (collectionHolds(c, oldGame->name)) return true;
  return (setType == SET_NONE || setType == SET_MERGED) && collectionHolds(c, oldGame->parentName);
}

// A path without a slash is its own folder: find gives npos, and substr then takes it whole.
std::string_view folderOf(std::string_view path) { return path.substr(0, path.find('/')); }

// Keeps the lines of `lines` (each ended by a line feed) that keep says.
template <typename Keep>
void keepLines(std::string& lines, const Keep& keep) {
  std::string kept;
  // Every line needs its line feed, the last one too: without it find gives npos, end + 1 wraps to
  // 0 and the loop starts over. The views handed to keep point into `lines`, so the result grows
  // in a string of its own and is swapped in only at the end.
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find('\n', at);
    const std::string_view line = std::string_view(lines).substr(at, end - at);
    if (keep(line)) kept.append(line).push_back('\n');
    at = end + 1;
  }
  lines.swap(kept);
}

}  // namespace

int compareSetNames(std::string_view a, std::string_view b, bool caseBlind) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = folded(a[i], caseBlind), y = folded(b[i], caseBlind);
    if (x != y) return x < y ? -1 : 1;
  }
  // With one name the start of the other, the shorter comes first: "pac" before "pacman".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool collectionHolds(const CollectionView& collection, std::string_view set) {
  return sortedHolds(collection.names, set, collection.caseBlind);
}

std::vector<std::string_view> neededSets(const Dat& oldDat, SetType setType,
                                         const CollectionView& collection, CollectionCounts& counts) {
  counts = CollectionCounts();
  std::vector<std::string_view> needed;
  std::vector<uint32_t> pending;
  std::vector<bool> reached;
  // Sized only for the non-merged types; the others leave the loop body before anything reads it.
  if (isNonMerged(setType)) reached.assign(oldDat.games.size(), false);
  const Game* previous = nullptr;
  for (size_t i = 0; i < oldDat.games.size(); ++i) {
    const Game& game = oldDat.games[i];
    // Games of one name stand side by side in the sorted table, so a look at the previous one is
    // enough to count a name once. This test is byte for byte even with caseBlind.
    const bool repeated = previous && previous->name == game.name;
    previous = &game;
    const bool held = collectionHolds(collection, game.name);
    if (!repeated) {
      ++counts.sets;
      counts.present += held;
    }
    if (!held || !isNonMerged(setType)) continue;
    // The sets whose ROMs this set's ZIP holds, each game reached once.
    pending.assign(1, static_cast<uint32_t>(i));
    while (!pending.empty()) {
      const uint32_t at = pending.back();
      pending.pop_back();
      const Game& g = oldDat.games[at];
      // The set a walk starts from is neither marked nor listed by that walk; it gets into
      // `needed` only when the walk of another held set reaches it. The marks are shared by all
      // walks, so a BIOS common to many held sets is followed once.
      if (at != i) {
        if (reached[at]) continue;
        reached[at] = true;
        needed.push_back(g.name);
      }
      // The bounds are tested before games[g.romof] is read. With the BIOS apart, clone -> parent
      // -> BIOS lists the parent and stops there.
      if (g.romof != kNoGame && g.romof < oldDat.games.size() &&
          !(setType == SET_NONMERGED_BIOS_APART && (oldDat.games[g.romof].flags & GAME_BIOS)))
        pending.push_back(g.romof);
      if (setType == SET_FULL_NONMERGED)
        for (const uint32_t device : deviceRefsOf(oldDat, g))
          if (device < oldDat.games.size()) pending.push_back(device);
    }
  }
  const bool caseBlind = collection.caseBlind;
  // Sorted in the order sortedHolds searches by. Marks are per game, not per name, so games of one
  // name can still leave repeats for unique to drop.
  std::sort(needed.begin(), needed.end(),
            [&](std::string_view a, std::string_view b) { return compareSetNames(a, b, caseBlind) < 0; });
  needed.erase(std::unique(needed.begin(), needed.end(),
                           [&](std::string_view a, std::string_view b) { return compareSetNames(a, b, caseBlind) == 0; }),
               needed.end());
  return needed;
}

void keepCollection(const Changes& all, const Dat& oldDat, const CollectionView& collection,
                    Changes& kept, ReportLists& lists, CollectionCounts& counts) {
  SetTypeResult& sets = lists.sets;
  const SetType setType = sets.setType;
  const std::vector<std::string_view> needed = neededSets(oldDat, setType, collection, counts);
  const auto holds = [&](std::string_view set) { return !set.empty() && collectionHolds(collection, set); };
  // Indexed like all.games. The game's own rule, the new-ROM entries and the additions all set
  // their marks here before any record is copied, so every surviving entry has its change in the
  // kept table.
  std::vector<bool> keep(all.games.size(), false);
  for (size_t i = 0; i < all.games.size(); ++i)
    keep[i] = keepsGame(collection, setType, all.games[i].oldGame);
  // The local `kept` hides the output table of that name. An entry that stays marks its change,
  // which also keeps later entries of the same change.
  std::erase_if(sets.newRoms, [&](const GameListEntry& e) {
    const Game* oldGame = all.games[e.change].oldGame;
    const bool kept = keep[e.change] || holds(e.zip) || holds(e.rebuiltFrom) ||
                      (oldGame && sortedHolds(needed, oldGame->name, collection.caseBlind));
    if (kept) keep[e.change] = true;
    return !kept;
  });
  // Cleared before the next loop, which would otherwise mark the changes of the additions left
  // out.
  if (collection.additionsLeftOut) sets.additions.clear();
  for (const GameListEntry& e : sets.additions) keep[e.change] = true;
  std::erase_if(sets.rebuild,
                [&](const RebuildEntry& e) { return !holds(e.zipName) && !holds(e.rebuiltFrom); });

  // `kept` must not be the same object as `all`, which is still read below.
  kept = Changes();
  // Maps an index in all.games to one in kept.games: with changes 0 and 2 kept out of three, an
  // entry's 2 becomes 1. The 0 of a dropped change is never read.
  std::vector<uint32_t> position(all.games.size(), 0);
  for (size_t i = 0; i < all.games.size(); ++i) {
    if (!keep[i]) continue;
    const GameChange& c = all.games[i];
    GameChange copy = c;
    // Taken before the insert, so it is where this game's run starts: after a first game with 3
    // ROM changes, the second starts at 3.
    copy.romChanges = static_cast<uint32_t>(kept.roms.size());
    const std::span<const RomChange> roms = romChangesOf(all, c);
    kept.roms.insert(kept.roms.end(), roms.begin(), roms.end());
    position[i] = static_cast<uint32_t>(kept.games.size());
    kept.games.push_back(copy);
  }
  for (GameListEntry& e : sets.newRoms) e.change = position[e.change];
  for (GameListEntry& e : sets.additions) e.change = position[e.change];
  // Disk changes go by the game's own rule alone; a mark gained through a list entry does not
  // bring them in.
  for (const GameDiskChange& c : all.diskGames) {
    if (!keepsGame(collection, setType, c.oldGame)) continue;
    GameDiskChange copy = c;
    copy.diskChanges = static_cast<uint32_t>(kept.disks.size());
    const std::span<const DiskChange> disks = diskChangesOf(all, c);
    kept.disks.insert(kept.disks.end(), disks.begin(), disks.end());
    kept.diskGames.push_back(copy);
  }

  const auto held = [&](std::string_view path) { return collectionHolds(collection, folderOf(path)); };
  keepLines(lists.chd.toGet, [&](std::string_view path) {
    return held(path) || (!collection.additionsLeftOut && !findGameByName(oldDat, folderOf(path)));
  });
  keepLines(lists.chd.toMove, [&](std::string_view line) {
    // In "old/a.chd -> new/b.chd" the arrow is at 9 and the new path starts at 13, past the four
    // bytes of the separator.
    const size_t arrow = line.find(" -> ");
    return held(line.substr(0, arrow)) || held(line.substr(arrow + 4));
  });
  keepLines(lists.chd.notNeeded, held);
}
