// See clone_ids.h. The notes are sorted once by id text, file order kept
// among equal ids, so the first note of a run of equal ids is the game
// that holds the id; each marked game finds it by binary search.
#include "listing/dat/clone_ids.h"

#include <algorithm>

void resolveCloneIds(Dat& dat, CloneIds& notes) {
  if (notes.anyByParentId) {
    std::stable_sort(notes.ids.begin(), notes.ids.end(),
                     [](const GameIdNote& a, const GameIdNote& b) { return a.id < b.id; });
    for (size_t g = 0; g < dat.games.size(); ++g) {
      Game& game = dat.games[g];
      if (!(game.flags & GAME_PARENT_BY_ID)) continue;
      game.flags &= ~GAME_PARENT_BY_ID;
      const auto at = std::lower_bound(
          notes.ids.begin(), notes.ids.end(), game.parentName,
          [](const GameIdNote& n, std::string_view id) { return n.id < id; });
      const bool found = at != notes.ids.end() && at->id == game.parentName && at->game < dat.games.size();
      game.parentName = found && at->game != g ? dat.games[at->game].name : game.name;
    }
  }
  std::vector<GameIdNote>().swap(notes.ids);
  notes.anyByParentId = false;
}
