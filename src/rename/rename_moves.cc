// See rename_moves.h. Each path is the source of at most one move (a
// folder's names are each claimed once), so a move that waits waits on
// exactly one other, and once the rounds stall, following those from the
// first waiting move must come back to a move already met: the circle.
// Its moves are taken in the order that frees each target just before it
// is used, so no step needs an overwrite.
#include "rename/rename_moves.h"

#include <algorithm>
#include <cstddef>

uint32_t idOf(Model& m, const std::string& path, bool present) {
  const auto [it, added] = m.ids.emplace(path, static_cast<uint32_t>(m.present.size()));
  if (added) {
    m.present.push_back(present);
    m.movesFrom.push_back(0);
  }
  return it->second;
}

std::vector<Op> decideMoves(Model& m, const std::vector<Move>& moves, RenameReport& r) {
  std::unordered_map<uint32_t, uint32_t> byFrom;  // a path: the move from it
  for (uint32_t i = 0; i < moves.size(); ++i) {
    ++m.movesFrom[moves[i].from];
    byFrom.emplace(moves[i].from, i);
  }
  std::vector<uint8_t> decided(moves.size(), 0);
  const auto settle = [&](uint32_t i) {
    --m.movesFrom[moves[i].from];
    decided[i] = 1;
  };
  std::vector<uint32_t> waiting(moves.size()), next;
  std::vector<Op> taken;
  for (uint32_t i = 0; i < moves.size(); ++i) waiting[i] = i;
  while (!waiting.empty()) {
    bool any = true;
    while (!waiting.empty() && any) {
      any = false;
      next.clear();
      for (const uint32_t i : waiting) {
        const Move& mv = moves[i];
        if (!m.present[mv.to]) {
          m.present[mv.from] = 0;
          m.present[mv.to] = 1;
          taken.push_back({i, 0});
        } else if (m.movesFrom[mv.to] > 0) {
          next.push_back(i);
          continue;
        } else {
          r.entries[mv.entry].outcome = RenameOutcome::kTaken;
        }
        settle(i);
        any = true;
      }
      waiting.swap(next);
    }
    if (waiting.empty()) break;
    // Every move waiting waits on the one from its target: follow them
    // from the first to the circle they lead into.
    std::vector<uint32_t> walk;
    std::unordered_map<uint32_t, size_t> seenAt;
    uint32_t j = waiting[0];
    bool sound = true;
    while (sound && !seenAt.count(j)) {
      seenAt.emplace(j, walk.size());
      walk.push_back(j);
      const auto from = byFrom.find(moves[j].to);
      sound = from != byFrom.end() && !decided[from->second];
      if (sound) j = from->second;
    }
    if (!sound) {  // cannot be: refused as taken rather than risked
      for (const uint32_t i : waiting) r.entries[moves[i].entry].outcome = RenameOutcome::kTaken;
      break;
    }
    std::vector<uint32_t> circle(walk.begin() + static_cast<std::ptrdiff_t>(seenAt[j]), walk.end());
    std::rotate(circle.begin(), std::min_element(circle.begin(), circle.end()), circle.end());
    taken.push_back({circle[0], 1});
    for (size_t k = circle.size() - 1; k >= 1; --k) taken.push_back({circle[k], 0});
    taken.push_back({circle[0], 2});
    for (const uint32_t i : circle) settle(i);
    next.clear();
    for (const uint32_t i : waiting)
      if (!decided[i]) next.push_back(i);
    waiting.swap(next);
  }
  return taken;
}
