// The relations between the games of a listing: the set each takes ROMs
// from (romof) and the devices it uses (device references).
//
// The readers keep them as names (Game::romofName, a run of
// Dat::deviceRefNames); the parent descriptions' lookups leave each
// clone's parent as its reading position in Game::parent. indexDat resolves them once the name order is
// known and before the games move into it (resolveGameRelations): each
// name is looked up in the sorted name keys and becomes the position the
// game it names takes in the name-sorted table. A romof naming the game
// itself or no game is kNoGame; a device reference naming no game is
// passed over, so a game's run of Dat::deviceRefs holds only positions of
// games (a reference to a game that is no device is kept: it is followed
// like a device). The resolved runs are written over a table of the same
// length in the games' reading order, so each game's run start stays
// valid; the names are let go afterwards. Nothing is allocated per game.
//
// Following the relations (biosSetOf, and the device walks of the report)
// must stop on loops: a romof chain is followed at most once around, a
// device walk marks every game it has reached.
#ifndef ROMDELTA_LISTING_DAT_GAME_RELATIONS_H_
#define ROMDELTA_LISTING_DAT_GAME_RELATIONS_H_

#include <cstdint>

#include "listing/dat/dat.h"
#include "listing/dat/game_name_order.h"

// Resolves every game's parent, romof and device references (see above),
// each to a position in name order; the games
// must not have moved since the sort. Throws std::bad_alloc when memory
// runs out.
void resolveGameRelations(Dat& dat, const NameOrder& order);

// The BIOS set of the game at position `game`: the first BIOS set (other
// than the game itself) reached by following romof, or kNoGame. A chain
// that comes back to a game already passed stops there.
uint32_t biosSetOf(const Dat& dat, uint32_t game);

#endif  // ROMDELTA_LISTING_DAT_GAME_RELATIONS_H_
