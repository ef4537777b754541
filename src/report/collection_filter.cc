// See collection_filter.h. Every look-up is a binary search of the sorted
// names; the old listing's game table, sorted by name, is walked once for
// the counts and the needed sets.
#include "report/collection_filter.h"

#include <algorithm>
#include <string>

#include "listing/dat/dat_index.h"

namespace {

unsigned char folded(char c, bool caseBlind) {
  const auto u = static_cast<unsigned char>(c);
  return caseBlind && u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool isClone(const Game& game) { return game.parentName != game.name; }

bool sortedHolds(std::span<const std::string_view> names, std::string_view set, bool caseBlind) {
  auto it = std::lower_bound(names.begin(), names.end(), set, [&](std::string_view a, std::string_view b) {
    return compareSetNames(a, b, caseBlind) < 0;
  });
  return it != names.end() && compareSetNames(*it, set, caseBlind) == 0;
}

// Whether the collection keeps the change of this old game (none: an
// added game).
bool keepsGame(const CollectionView& c, SetType setType, std::span<const std::string_view> needed,
               const Game* oldGame, uint32_t flags) {
  if (!oldGame) return !c.additionsLeftOut;
  if (collectionHolds(c, oldGame->name)) return true;
  if ((setType == SET_NONE || setType == SET_MERGED) && collectionHolds(c, oldGame->parentName)) return true;
  return setType != SET_NONE && (flags & CHG_ROM_ADDED) && sortedHolds(needed, oldGame->name, c.caseBlind);
}

std::string_view folderOf(std::string_view path) { return path.substr(0, path.find('/')); }

// Keeps the lines of `lines` (each ended by a line feed) that keep says.
template <typename Keep>
void keepLines(std::string& lines, const Keep& keep) {
  std::string kept;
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
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool collectionHolds(const CollectionView& collection, std::string_view set) {
  return sortedHolds(collection.names, set, collection.caseBlind);
}

std::vector<std::string_view> neededSets(const Dat& oldDat, SetType setType,
                                         const CollectionView& collection, CollectionCounts& counts) {
  counts = CollectionCounts();
  std::vector<std::string_view> needed;
  const Game* previous = nullptr;
  for (const Game& game : oldDat.games) {
    if (previous && previous->name == game.name) continue;
    previous = &game;
    ++counts.sets;
    if (!collectionHolds(collection, game.name)) continue;
    ++counts.present;
    if (setType == SET_NONMERGED && isClone(game)) needed.push_back(game.parentName);
  }
  const bool caseBlind = collection.caseBlind;
  std::sort(needed.begin(), needed.end(),
            [&](std::string_view a, std::string_view b) { return compareSetNames(a, b, caseBlind) < 0; });
  needed.erase(std::unique(needed.begin(), needed.end(),
                           [&](std::string_view a, std::string_view b) { return compareSetNames(a, b, caseBlind) == 0; }),
               needed.end());
  return needed;
}

void keepCollectionChanges(const Changes& all, SetType setType, const CollectionView& collection,
                           std::span<const std::string_view> needed, Changes& kept) {
  kept = Changes();
  for (const GameChange& c : all.games) {
    if (!keepsGame(collection, setType, needed, c.oldGame, c.flags)) continue;
    GameChange copy = c;
    copy.romChanges = static_cast<uint32_t>(kept.roms.size());
    const std::span<const RomChange> roms = romChangesOf(all, c);
    kept.roms.insert(kept.roms.end(), roms.begin(), roms.end());
    kept.games.push_back(copy);
  }
  for (const GameDiskChange& c : all.diskGames) {
    if (!keepsGame(collection, setType, needed, c.oldGame, 0)) continue;
    GameDiskChange copy = c;
    copy.diskChanges = static_cast<uint32_t>(kept.disks.size());
    const std::span<const DiskChange> disks = diskChangesOf(all, c);
    kept.disks.insert(kept.disks.end(), disks.begin(), disks.end());
    kept.diskGames.push_back(copy);
  }
}

void keepCollectionLists(const Dat& oldDat, const CollectionView& collection, ReportLists& lists) {
  std::erase_if(lists.rebuild, [&](const RebuildEntry& e) { return !collectionHolds(collection, e.zipName); });
  const auto held = [&](std::string_view path) { return collectionHolds(collection, folderOf(path)); };
  keepLines(lists.chd.toGet, [&](std::string_view path) {
    return held(path) || (!collection.additionsLeftOut && !findGameByName(oldDat, folderOf(path)));
  });
  keepLines(lists.chd.toMove, [&](std::string_view line) {
    const size_t arrow = line.find(" -> ");
    return held(line.substr(0, arrow)) || held(line.substr(arrow + 4));
  });
  keepLines(lists.chd.notNeeded, held);
}
