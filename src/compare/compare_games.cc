// Comparison of one pairing.
//
// The game-level flags come from names and parent names. The ROM walk then
// goes through both ROM runs (each in ROM order) side by side: ROMs pair
// only by equal CRC text; the smaller CRC text is a removal or an addition;
// for equal CRC texts under different names a one-ROM look-ahead decides,
// rule by rule: (a) removal of the old ROM when the next old ROM pairs with
// the new one at least as well, else (b) a rename when no next new ROM pairs
// with the old one at least as well, else (c) addition of the new ROM. So
// runs of equal CRC texts pair up by name where they can. A ROM with a
// merge name is one the game takes from its parent, and its changes use the
// parent-ROM flags.
#include "compare/compare.h"
#include "listing/dat/text_order.h"

namespace {

uint32_t removedFlag(const Rom& rom) {
  return rom.merge.empty() ? CHG_ROM_REMOVED : CHG_PARENT_ROM_REMOVED;
}

uint32_t addedFlag(const Rom& rom) {
  return rom.merge.empty() ? CHG_ROM_ADDED : CHG_PARENT_ROM_ADDED;
}

uint32_t mergeBits(const Rom& oldRom, const Rom& newRom) {
  if (!oldRom.merge.empty() && newRom.merge.empty()) return CHG_MERGE_REMOVED;
  if (oldRom.merge.empty() && !newRom.merge.empty()) return CHG_MERGE_ADDED;
  return 0;
}

// One step of the walk: returns its flags and advances o, n or both.
uint32_t walkStep(std::span<const Rom> O, size_t& o, std::span<const Rom> N, size_t& n) {
  if (o == O.size()) return addedFlag(N[n++]);
  if (n == N.size()) return removedFlag(O[o++]);
  const Rom& a = O[o];
  const Rom& b = N[n];
  int order = compareText(a.crc, b.crc);
  if (order < 0) return ++o, removedFlag(a);
  if (order > 0) return ++n, addedFlag(b);
  if (sameText(a.name, b.name)) return ++o, ++n, mergeBits(a, b);
  // (a) the next old ROM pairs with b at least as well as a does.
  if (o + 1 < O.size() && sameText(O[o + 1].crc, b.crc) && compareText(O[o + 1].name, b.name) <= 0)
    return ++o, removedFlag(a);
  // (b) no later new ROM pairs with a at least as well.
  if (n + 1 == N.size() || !sameText(N[n + 1].crc, a.crc) ||
      compareText(a.name, N[n + 1].name) < 0) {
    ++o, ++n;
    return (a.merge.empty() ? CHG_ROM_RENAMED : CHG_PARENT_ROM_RENAMED) | mergeBits(a, b);
  }
  // (c) the next new ROM pairs with a at least as well.
  return ++n, addedFlag(b);
}

}  // namespace

uint32_t compareGames(GameChange& change, const Dat& oldDat, const Game* oldGame,
                      const Dat& newDat, const Game* newGame, std::vector<RomChange>& romChanges) {
  uint32_t result = 0;
  int32_t count = 0;
  if (!newGame) {
    result = CHG_GAME_REMOVED;
  } else if (!oldGame) {
    result = CHG_GAME_ADDED;
  } else {
    if (!sameText(oldGame->name, newGame->name)) result |= CHG_GAME_RENAMED;
    if (!sameText(oldGame->parentName, newGame->parentName)) result |= CHG_PARENT_CHANGED;
    std::span<const Rom> O = romsOf(oldDat, *oldGame);
    std::span<const Rom> N = romsOf(newDat, *newGame);
    size_t o = 0, n = 0;
    while (o < O.size() || n < N.size()) {
      const Rom* oldRom = o < O.size() ? &O[o] : nullptr;
      const Rom* newRom = n < N.size() ? &N[n] : nullptr;
      uint32_t flags = walkStep(O, o, N, n);
      if (flags) {
        romChanges.push_back({oldRom, newRom, flags});
        ++count;
      }
      result |= flags;
    }
  }
  if (result) {
    change.oldGame = oldGame;
    change.newGame = newGame;
    change.flags = result;
    change.romChangeCount = count;
  }
  return result;
}
