// See renamed_listings.h. The moved games are counted once per (removed,
// added) entry pair, in a table sorted by those positions; the choice is
// one walk over it in key order of the removed entries.
#include "pack/renamed_listings.h"

#include <algorithm>
#include <tuple>

#include "pack/pack_pairing.h"

namespace {

struct MoveCount {
  uint32_t removed, added;
  uint64_t games;
};

}  // namespace

std::vector<RenamedListing> findRenamedListings(const PackRun& run, const std::vector<GameRecords>& records) {
  std::vector<std::pair<uint32_t, uint32_t>> moves;
  for (const MovedGame& m : run.moved) {
    // Positions outside run.pairs are passed over here, since the lookups below use them
    // unchecked.
    if (m.oldPair >= run.pairs.size() || m.newPair >= run.pairs.size()) continue;
    if (run.pairs[m.oldPair].status != PairStatus::kRemoved || run.pairs[m.newPair].status != PairStatus::kAdded)
      continue;
    moves.emplace_back(m.oldPair, m.newPair);
  }
  // Sorting brings equal pairs together, so comparing with the last count is enough: (1, 4), (1,
  // 4), (2, 4) become {1, 4, 2} and {2, 4, 1}.
  std::sort(moves.begin(), moves.end());
  std::vector<MoveCount> counts;
  for (const auto& [removed, added] : moves) {
    if (!counts.empty() && counts.back().removed == removed && counts.back().added == added)
      ++counts.back().games;
    else
      counts.push_back({removed, added, 1});
  }
  const auto gamesOf = [&](uint32_t entry) {
    return entry < records.size() ? static_cast<uint64_t>(records[entry].games.size()) : 0;
  };
  // Most games first for each removed entry, then the added entry first in key order.
  std::stable_sort(counts.begin(), counts.end(), [](const MoveCount& a, const MoveCount& b) {
    // The games are swapped between the two sides, which puts larger counts first: {2, 9, 8} comes
    // before {2, 7, 5}.
    return std::make_tuple(a.removed, b.games, a.added) < std::make_tuple(b.removed, a.games, b.added);
  });
  std::vector<bool> taken(run.pairs.size(), false);
  std::vector<RenamedListing> renamed;
  for (const MoveCount& c : counts) {
    if (taken[c.removed] || taken[c.added]) continue;
    // Doubling the count avoids rounding a halved size: of 5 games, 2 moved fail (4 < 5) and 3
    // pass. A pair that fails takes neither entry, so both stay free for later counts.
    if (2 * c.games < gamesOf(c.removed) || 2 * c.games < gamesOf(c.added)) continue;
    taken[c.removed] = taken[c.added] = true;
    renamed.push_back({c.removed, c.added});
  }
  return renamed;
}

// The positions in renamed are those before the call, so no entry is removed until all are merged.
// Those in run.moved are not updated here.
std::vector<uint32_t> pairRenamedListings(PackRun& run, const std::vector<RenamedListing>& renamed) {
  std::vector<bool> dropped(run.pairs.size(), false);
  for (const RenamedListing& r : renamed) {
    ListingPair& pair = run.pairs[r.removed];
    const ListingPair& added = run.pairs[r.added];
    pair.renamedFrom = pair.key;
    pair.key = added.key;
    pair.newListing = added.newListing;
    pair.status = PairStatus::kPaired;
    pair.byContent = true;
    dropped[r.added] = true;
  }
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < run.pairs.size(); ++i)
    if (!dropped[i]) order.push_back(i);
  // Positions are sorted rather than pairs, so that order can be returned too: with entry 3 of 4
  // merged into entry 1, it starts as 0, 1, 2 and becomes 0, 2, 1 if the new key belongs after
  // entry 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return pairComesBefore(run.pairs[a], run.pairs[b]); });
  std::vector<ListingPair> pairs;
  pairs.reserve(order.size());
  for (uint32_t i : order) pairs.push_back(std::move(run.pairs[i]));
  run.pairs = std::move(pairs);
  return order;
}
