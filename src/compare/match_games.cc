// Pairing of the games of two listings.
//
// The game walk goes through both name-sorted game tables together. Equal
// names with equal ROM-set signatures pair directly. An old game whose name
// is gone, or whose ROM set changed under its name, is looked up by its
// signature in the new listing: the game found (whatever its name or marks)
// is its partner, which is how a renamed game is recognised; with none
// found the old game pairs with its same-named game, or with none (a
// removal). Afterwards every new game that no pairing touched pairs with
// none (an addition). Pairings that differ are kept in the order made.
//
// The cases of one step of the walk: E (equal names) is E1 when the
// signatures are equal too, E2 when the search finds a game, E3 when it
// does not; O (the old name comes first, or the new table has ended) is O1
// when the search finds a game, O2 when it does not; N (the new name comes
// first, or the old table has ended) pairs nothing. E2, O1 and O2 advance
// the old position only, so a new game found by E2 still meets the next old
// game; N advances the new position only.
#include <algorithm>

#include "compare/compare.h"

namespace {

struct Matcher {
  const Dat& oldDat;
  Dat& newDat;
  Changes& changes;
};

void pair(Matcher& m, const Game* oldGame, Game* newGame) {
  std::vector<RomChange>& roms = m.changes.roms;
  size_t needed = roms.size() + (oldGame ? oldGame->romCount : 0) +
                  (newGame ? newGame->romCount : 0);
  if (needed > roms.capacity()) roms.reserve(std::max(needed, roms.capacity() * 2));
  GameChange change;
  change.romChanges = static_cast<uint32_t>(roms.size());
  if (compareGames(change, m.oldDat, oldGame, m.newDat, newGame, roms))
    m.changes.games.push_back(change);
  if (newGame) newGame->flags |= GAME_MATCHED;
}

}  // namespace

int64_t matchGames(const Dat& oldDat, Dat& newDat, Changes& changes) {
  Matcher m{oldDat, newDat, changes};
  changes.games.clear();
  changes.roms.clear();
  changes.games.reserve(oldDat.games.size() + newDat.games.size());
  size_t j = 0, k = 0;
  const size_t oldCount = oldDat.games.size();
  const size_t newCount = newDat.games.size();
  while (j < oldCount || k < newCount) {
    if (j == oldCount) {  // case N
      ++k;
      continue;
    }
    const Game& oldGame = oldDat.games[j];
    int order = k == newCount ? -1 : oldGame.name.compare(newDat.games[k].name);
    if (order > 0) {  // case N
      ++k;
    } else if (order == 0) {
      Game& sameName = newDat.games[k];
      if (oldGame.signature == sameName.signature) {  // E1
        pair(m, &oldGame, &sameName);
        ++j, ++k;
      } else if (Game* found = findGameBySignature(newDat, oldGame.signature)) {  // E2
        pair(m, &oldGame, found);
        ++j;
      } else {  // E3
        pair(m, &oldGame, &sameName);
        ++j, ++k;
      }
    } else {  // case O: O1 or O2
      pair(m, &oldGame, findGameBySignature(newDat, oldGame.signature));
      ++j;
    }
  }
  for (Game& game : newDat.games)
    if (!(game.flags & GAME_MATCHED)) pair(m, nullptr, &game);
  return static_cast<int64_t>(changes.games.size());
}
