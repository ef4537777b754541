// The first game of each of a few names, for the disk lines of a RomCenter
// DAT, which name their game: the names wanted (distinct) go into an
// open-addressing table of their positions, twice as many slots as names
// (a power of two), probed from a hash of a name's first sixteen bytes and
// its length; then one pass over the games, in table order, probes it with
// each game's name keys (the two words addGameKey takes), so that a game
// costs a multiply and one probe of a small table, and its name's text is
// read only when the keys and the length match a wanted name's. The first
// game of a name in table order is the one kept. One allocation for the
// table, none per game.
#ifndef ROMDELTA_LISTING_ROMCENTER_FIRST_OF_NAME_H_
#define ROMDELTA_LISTING_ROMCENTER_FIRST_OF_NAME_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "listing/dat/dat.h"

// firsts[i]: the position of the first game named names[i], or kNoGame.
// nameBytes holds two name keys a game (addGameKey), for the first
// nameBytes.size() / 2 games. Throws std::bad_alloc when memory runs out.
void findFirstGames(const Dat& dat, std::span<const uint64_t> nameBytes, std::span<const std::string_view> names,
                    std::span<uint32_t> firsts);

#endif  // ROMDELTA_LISTING_ROMCENTER_FIRST_OF_NAME_H_
