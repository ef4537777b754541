// See game_relations.h. A name is found through findPlaceInNameOrder, its
// position in name order being the position the game takes once placed.
#include "listing/dat/game_relations.h"

namespace {

// The name-order place of the game of that name, or kNoGame.
uint32_t placeOf(const Dat& dat, const NameOrder& order, std::string_view name) {
  if (name.empty()) return kNoGame;
  const int64_t place = findPlaceInNameOrder(dat, order, name);
  return place < 0 ? kNoGame : static_cast<uint32_t>(place);
}

}  // namespace

void resolveGameRelations(Dat& dat, const NameOrder& order) {
  dat.deviceRefs.clear();
  const bool anyRefs = !dat.deviceRefNames.empty();
  if (anyRefs) dat.deviceRefs.resize(dat.deviceRefNames.size());
  // The name-order place of each game, by reading position, to tell a
  // reference to the game itself.
  std::vector<uint32_t> placeOfGame(dat.games.size());
  for (size_t j = 0; j < order.keys.size(); ++j) placeOfGame[order.keys[j].game] = static_cast<uint32_t>(j);
  // The clones of one parent, which mostly stand together, share one
  // lookup of the set they take ROMs from.
  std::string_view lastName;
  uint32_t lastPlace = kNoGame;
  for (size_t g = 0; g < dat.games.size(); ++g) {
    Game& game = dat.games[g];
    // The parent as the parent descriptions found it, by reading position.
    if (game.parent != kNoGame) game.parent = game.parent == g ? kNoGame : placeOfGame[game.parent];
    game.romof = kNoGame;
    if (!game.romofName.empty() && game.romofName != game.name) {
      if (lastName.empty() || game.romofName != lastName) {
        lastName = game.romofName;
        lastPlace = placeOf(dat, order, game.romofName);
      }
      if (lastPlace != placeOfGame[g]) game.romof = lastPlace;
    }
    if (game.deviceRefCount == 0) continue;
    uint32_t kept = 0;
    for (uint32_t i = game.firstDeviceRef; i < game.firstDeviceRef + game.deviceRefCount; ++i) {
      const uint32_t place = placeOf(dat, order, dat.deviceRefNames[i]);
      if (place != kNoGame) dat.deviceRefs[game.firstDeviceRef + kept++] = place;
    }
    game.deviceRefCount = kept;
  }
  std::vector<std::string_view>().swap(dat.deviceRefNames);
}

uint32_t biosSetOf(const Dat& dat, uint32_t game) {
  // A second cursor follows at half speed: the two meet only on a loop,
  // within twice the chain's length before it closes.
  uint32_t at = dat.games[game].romof;
  uint32_t slow = game;
  for (bool step = false; at != kNoGame && at != game && at != slow; step = !step) {
    if (dat.games[at].flags & GAME_BIOS) return at;
    at = dat.games[at].romof;
    if (step) slow = dat.games[slow].romof;
  }
  return kNoGame;
}
