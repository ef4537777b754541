// The name order of a game table, for indexing (dat_index.cc).
//
// A game's place in name order is a small key: the first sixteen bytes of
// its name as two numbers (text_order.h), its length and its position in
// the table, which comes last and so makes the order stable (equal names
// keep file order). sortNameOrder sorts the keys while the games stay
// where they are, so that work which goes better in file order (finding a
// clone's parent, deriving merge names, closing the games) can use the
// order first; placeGamesInNameOrder then moves the games, in place.
// findInNameOrder finds the first game of a name, which, the order being
// stable, is the first of that name in file order.
//
// Speed: a name is read only when its key cannot decide (names longer than
// sixteen bytes that agree there). A large table is first placed into
// buckets by the first two bytes of the names, in one counting pass, and
// the buckets are then sorted alone (by insertion when short); the bucket
// bounds are kept, so that a lookup searches one bucket. The buckets are
// numbered by the ranks of the two bytes among the values that occur
// there (names use a few dozen), so that the bounds are a small table.
#ifndef ROMDELTA_LISTING_DAT_GAME_NAME_ORDER_H_
#define ROMDELTA_LISTING_DAT_GAME_NAME_ORDER_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "listing/dat/dat.h"

struct NameKey {
  uint64_t high;  // name bytes 0-7
  uint64_t low;   // name bytes 8-15
  uint32_t size;  // the name's length
  uint32_t game;  // position in the game table
};

struct NameOrder {
  // keys[j] names the game that belongs at position j of name order.
  std::vector<NameKey> keys;
  // Empty, or the buckets: rank[0] and rank[1] number the byte values that
  // occur as first and as second byte of the names (a shorter name padded
  // with zeros), in byte order, from 0, or hold -1 for a value that occurs
  // nowhere; the keys of the names that start with bytes a and b are
  // keys[bucketStarts[k]] up to keys[bucketStarts[k + 1]], where
  // k = rank[0][a] * secondBytes + rank[1][b].
  std::vector<uint32_t> bucketStarts;
  int16_t rank[2][256];
  uint32_t secondBytes = 0;
};
// Sorts the keys of the games of the Dat, given their first sixteen name
// bytes (IndexKeys::nameBytes, two numbers per game in table order).
void sortNameOrder(const Dat& dat, const std::vector<uint64_t>& nameBytes, NameOrder& order);

// The first game of that name, or nullptr; the games must not have moved
// since the sort.
const Game* findInNameOrder(const Dat& dat, const NameOrder& order, std::string_view name);

// The place in name order of the first game of that name (the position it
// takes once placed), or -1; the games must not have moved since the sort.
int64_t findPlaceInNameOrder(const Dat& dat, const NameOrder& order, std::string_view name);

// Puts every game where its key stands. Afterwards keys[j] names j itself.
void placeGamesInNameOrder(Dat& dat, NameOrder& order);

#endif  // ROMDELTA_LISTING_DAT_GAME_NAME_ORDER_H_
