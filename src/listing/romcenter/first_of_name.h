// The first game of each name in a game table, for the disk lines of a
// RomCenter DAT, which name their game: an open-addressing table of game
// positions, probed from the name's FNV-1a hash, twice as many slots as
// games (a power of two), one allocation for the whole table. A name held
// by several games keeps the first of them in table order.
#ifndef ROMDELTA_LISTING_ROMCENTER_FIRST_OF_NAME_H_
#define ROMDELTA_LISTING_ROMCENTER_FIRST_OF_NAME_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "listing/dat/dat.h"

struct FirstOfName {
  std::vector<uint32_t> slots;
  size_t mask = 0;
};

constexpr uint32_t kNoGame = ~uint32_t{0};

// The table of the Dat's games. Throws std::bad_alloc when memory runs out.
FirstOfName firstGamesOfNames(const Dat& dat);

// The position of the first game of that name, or kNoGame; the games must
// not have moved since the table was made.
uint32_t findFirstOfName(const Dat& dat, const FirstOfName& table, std::string_view name);

#endif  // ROMDELTA_LISTING_ROMCENTER_FIRST_OF_NAME_H_
