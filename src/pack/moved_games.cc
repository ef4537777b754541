// See moved_games.h. The added games of every pair are sorted once by
// (ROM set, new key, new name); each removed game finds its ROM set's run
// by binary search and takes the first game of the run that is still free
// and belongs to another pair.
#include "pack/moved_games.h"

#include <algorithm>
#include <cstring>

namespace {

// Game names and CRC texts gather in one text block per pair while pairs are compared, and are
// matched across pairs afterwards. keepGameRecord stores offsets, which stay valid as the text
// grows; findMovedGames turns them into views. Those views and the GameRecord pointers need the
// records and the run's listings to stay unchanged until matching ends.
struct Candidate {
  uint32_t pair;
  const GameRecord* game;
  std::string_view name, roms;
  std::string_view key;
};

std::string_view field(const GameRecords& r, uint32_t at, uint32_t size) {
  return std::string_view(r.text).substr(at, size);
}

}  // namespace

void keepGameRecord(GameRecords& records, bool removed, std::string_view name,
                    std::span<const std::string_view> crcs) {
  bool any = false;
  for (std::string_view crc : crcs) any = any || !crc.empty();
  if (!any) return;
  GameRecord g;
  g.removed = removed;
  g.nameAt = static_cast<uint32_t>(records.text.size());
  g.nameSize = static_cast<uint32_t>(name.size());
  records.text.append(name);
  g.romsAt = static_cast<uint32_t>(records.text.size());
  for (std::string_view crc : crcs) {
    const uint32_t size = static_cast<uint32_t>(crc.size());
    // The length prefix keeps CRC boundaries apart: "ab","c" and "a","bc" would otherwise give the
    // same bytes. An empty CRC still takes four zero bytes, so its position counts in the
    // comparison.
    char length[4];
    std::memcpy(length, &size, sizeof length);
    records.text.append(length, sizeof length);
    records.text.append(crc);
  }
  g.romsSize = static_cast<uint32_t>(records.text.size() - g.romsAt);
  records.games.push_back(g);
}

void findMovedGames(PackRun& run, const std::vector<GameRecords>& records) {
  std::vector<Candidate> removed, added;
  for (uint32_t p = 0; p < records.size() && p < run.pairs.size(); ++p) {
    const ListingPair& pair = run.pairs[p];
    for (const GameRecord& g : records[p].games) {
      Candidate c{p, &g, field(records[p], g.nameAt, g.nameSize),
                  field(records[p], g.romsAt, g.romsSize), {}};
      // A game is skipped when its pair has no listing on that side, as there is no key to report
      // it under.
      if (g.removed && pair.oldListing != kNoPosition) {
        c.key = run.oldSide.listings[pair.oldListing].key;
        removed.push_back(c);
      } else if (!g.removed && pair.newListing != kNoPosition) {
        c.key = run.newSide.listings[pair.newListing].key;
        added.push_back(c);
      }
    }
  }
  // Byte order of "key/name": the key, then "/" and the name, compared whole.
  const auto path = [](const Candidate& c) {
    // Comparing key and name separately would order differently: "a-b/x" comes before "a/x"
    // because "-" sorts below "/", although key "a" sorts before "a-b".
    std::string s(c.key);
    s.push_back('/');
    s.append(c.name);
    return s;
  };
  const auto byPath = [&](const Candidate& a, const Candidate& b) { return path(a) < path(b); };
  std::stable_sort(removed.begin(), removed.end(), byPath);
  std::stable_sort(added.begin(), added.end(), [&](const Candidate& a, const Candidate& b) {
    if (a.roms != b.roms) return a.roms < b.roms;
    return byPath(a, b);
  });
  // Indexed by position in the sorted added list, so that list must not be reordered from here on.
  std::vector<bool> taken(added.size(), false);
  run.moved.clear();
  for (const Candidate& r : removed) {
    auto at = std::lower_bound(added.begin(), added.end(), r.roms,
                               [](const Candidate& a, std::string_view roms) { return a.roms < roms; });
    for (; at != added.end() && at->roms == r.roms; ++at) {
      const size_t i = static_cast<size_t>(at - added.begin());
      // The search goes on past an unusable game, since a later one with the same ROM set may
      // still be free.
      if (taken[i] || at->pair == r.pair) continue;
      taken[i] = true;
      run.moved.push_back({std::string(r.key), std::string(r.name), std::string(at->key),
                           std::string(at->name), r.pair, at->pair});
      break;
    }
  }
}
