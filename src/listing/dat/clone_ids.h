// Parents named by number: a game of a datafile or MAME XML listing may
// name its parent by the parent's `id` attribute (`cloneofid="0013"`)
// rather than by name (`cloneof`).
//
// While a listing is read, the reader notes every game's id with the
// game's position in file order (noteGameId), and a game that has a
// `cloneofid` and no `cloneof` keeps the id text in its parentName,
// marked with GAME_PARENT_BY_ID (markParentById). Once the last game is
// read and before the games are sorted (indexDat), resolveCloneIds turns
// each marked parentName into the name of the game that holds that id:
// the first game in file order with that id text, compared byte for byte
// (blanks and non-ASCII text included). An id that no game holds, or
// that the game holds itself, leaves the game its own parent. A parent is
// looked up once, never followed further, so a chain that loops is kept
// as written. Nothing else is derived from the parent here.
//
// Invariants after resolveCloneIds: no game carries GAME_PARENT_BY_ID;
// every parentName is a name (the game's own or another game's); the
// notes are released.
#ifndef ROMDELTA_LISTING_DAT_CLONE_IDS_H_
#define ROMDELTA_LISTING_DAT_CLONE_IDS_H_

#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "listing/dat/dat.h"

// Set on a game while its parentName holds a parent's id, not a name.
constexpr uint32_t GAME_PARENT_BY_ID = 0x2;

struct GameIdNote {
  std::string_view id;  // stored where the Dat keeps its values
  uint32_t game;        // position in Dat::games, in file order
};

struct CloneIds {
  std::vector<GameIdNote> ids;
  bool anyByParentId = false;  // some game named its parent by id
};

// Notes the id of the game that will stand at `game` in Dat::games. False
// when no room can be had.
inline bool noteGameId(CloneIds& notes, std::string_view id, uint32_t game) noexcept {
  try {
    notes.ids.push_back({id, game});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Makes the game's parentName (already set to the id text) a parent id.
inline void markParentById(CloneIds& notes, Game& game) {
  game.flags |= GAME_PARENT_BY_ID;
  notes.anyByParentId = true;
}

// Settles every parent named by id, the games still in file order; see
// above. Throws std::bad_alloc when memory runs out.
void resolveCloneIds(Dat& dat, CloneIds& notes);

#endif  // ROMDELTA_LISTING_DAT_CLONE_IDS_H_
