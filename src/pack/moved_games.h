// Games that moved between listings: a game one listing lost and another
// gained, recognised as a renamed game is within one listing (the rename
// rule): both have the same CRC texts in ROM order, at least one of them
// not empty.
//
// Each pair's comparison leaves the names and ROM sets of its removed and
// added games in a GameRecords of its own (one text block and one table,
// nothing per game), which outlives the pair's listings. findMovedGames
// then takes the removed games in byte order of "old key/old name" and
// gives each the first added game of another pair (in byte order of
// "new key/new name") with the same ROM set that no earlier one took.
#ifndef ROMDELTA_PACK_MOVED_GAMES_H_
#define ROMDELTA_PACK_MOVED_GAMES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.h"

struct GameRecord {
  bool removed;  // else added
  uint32_t nameAt, nameSize;
  uint32_t romsAt, romsSize;  // the CRC texts, each as its length (4 bytes) and its bytes
};

struct GameRecords {
  std::string text;
  std::vector<GameRecord> games;
};

// Keeps a game's name and CRC texts in ROM order, unless every CRC text is
// empty (such a game is never taken for a moved one).
void keepGameRecord(GameRecords& records, bool removed, std::string_view name,
                    std::span<const std::string_view> crcs);

// Fills run.moved from the records of each entry of run.pairs (one per
// entry, in the same order).
void findMovedGames(PackRun& run, const std::vector<GameRecords>& records);

#endif  // ROMDELTA_PACK_MOVED_GAMES_H_
