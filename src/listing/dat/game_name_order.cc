// See game_name_order.h.
#include "listing/dat/game_name_order.h"

#include <algorithm>

#include "listing/dat/text_order.h"

namespace {

// Below this many games a plain sort beats the counting pass.
constexpr size_t kBucketedNamesMin = 8192;

NameKey keyOf(std::string_view name, uint32_t game) {
  return {leadingBytes(name), name.size() > 8 ? leadingBytes(name.substr(8)) : 0,
          static_cast<uint32_t>(name.size()), game};
}

// Orders a key against a name by name alone; reads the name behind the key
// (in the game table) only when the first sixteen bytes cannot decide.
int compareKeyToName(const NameKey& key, const Game* games, const NameKey& probe, std::string_view name) {
  if (key.high != probe.high) return key.high < probe.high ? -1 : 1;
  if (key.low != probe.low) return key.low < probe.low ? -1 : 1;
  if (key.size == probe.size && key.size <= 16) return 0;
  return games[key.game].name.compare(name);
}

// Name order, then table position.
struct KeyLess {
  const Game* games;
  bool operator()(const NameKey& a, const NameKey& b) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (a.size != b.size || a.size > 16)
      if (int c = compareKeyToName(a, games, b, games[b.game].name)) return c < 0;
    return a.game < b.game;
  }
};

void sortRun(NameKey* run, size_t n, const KeyLess& less) {
  if (n > 16) {
    std::sort(run, run + n, less);
    return;
  }
  for (size_t i = 1; i < n; ++i) {
    const NameKey moving = run[i];
    size_t j = i;
    for (; j > 0 && less(moving, run[j - 1]); --j) run[j] = run[j - 1];
    run[j] = moving;
  }
}

}  // namespace

void sortNameOrder(const Dat& dat, const std::vector<uint64_t>& nameBytes, NameOrder& order) {
  const std::vector<Game>& games = dat.games;
  const size_t n = games.size();
  std::vector<NameKey>& keys = order.keys;
  keys.resize(n);
  auto key = [&](size_t i) -> NameKey {
    return {nameBytes[2 * i], nameBytes[2 * i + 1], static_cast<uint32_t>(games[i].name.size()),
            static_cast<uint32_t>(i)};
  };
  const KeyLess less{games.data()};
  order.bucketStarts.clear();
  if (n < kBucketedNamesMin) {
    for (size_t i = 0; i < n; ++i) keys[i] = key(i);
    std::sort(keys.begin(), keys.end(), less);
    return;
  }
  // The ranks of the first and second bytes, and the buckets they number.
  bool seen[2][256] = {};
  for (size_t i = 0; i < n; ++i) {
    seen[0][nameBytes[2 * i] >> 56] = true;
    seen[1][(nameBytes[2 * i] >> 48) & 0xFF] = true;
  }
  uint32_t counts[2] = {0, 0};
  for (int b = 0; b < 2; ++b)
    for (unsigned v = 0; v < 256; ++v)
      order.rank[b][v] = seen[b][v] ? static_cast<int16_t>(counts[b]++) : int16_t{-1};
  order.secondBytes = counts[1];
  auto bucketOf = [&](uint64_t high) {
    return static_cast<size_t>(order.rank[0][high >> 56]) * counts[1] +
           static_cast<size_t>(order.rank[1][(high >> 48) & 0xFF]);
  };
  const size_t buckets = static_cast<size_t>(counts[0]) * counts[1];
  std::vector<uint32_t>& starts = order.bucketStarts;
  starts.assign(buckets + 1, 0);
  for (size_t i = 0; i < n; ++i) ++starts[bucketOf(nameBytes[2 * i]) + 1];
  for (size_t b = 1; b <= buckets; ++b) starts[b] += starts[b - 1];
  // Placing in table order keeps each bucket in table order; `next` walks
  // through the buckets as they fill.
  std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
  for (size_t i = 0; i < n; ++i) keys[next[bucketOf(nameBytes[2 * i])]++] = key(i);
  for (size_t b = 0; b < buckets; ++b) sortRun(keys.data() + starts[b], starts[b + 1] - starts[b], less);
}

int64_t findPlaceInNameOrder(const Dat& dat, const NameOrder& order, std::string_view name) {
  const NameKey probe = keyOf(name, 0);
  const Game* games = dat.games.data();
  auto first = order.keys.begin();
  auto last = order.keys.end();
  if (!order.bucketStarts.empty()) {
    const int16_t a = order.rank[0][probe.high >> 56];
    const int16_t b = order.rank[1][(probe.high >> 48) & 0xFF];
    if (a < 0 || b < 0) return -1;  // no name starts so
    const size_t k = static_cast<size_t>(a) * order.secondBytes + static_cast<size_t>(b);
    last = first + order.bucketStarts[k + 1];
    first += order.bucketStarts[k];
  }
  auto it = std::lower_bound(first, last, probe, [&](const NameKey& k, const NameKey& p) {
    return compareKeyToName(k, games, p, name) < 0;
  });
  if (it == last || compareKeyToName(*it, games, probe, name) != 0) return -1;
  return it - order.keys.begin();
}

const Game* findInNameOrder(const Dat& dat, const NameOrder& order, std::string_view name) {
  const int64_t place = findPlaceInNameOrder(dat, order, name);
  return place < 0 ? nullptr : &dat.games[order.keys[static_cast<size_t>(place)].game];
}

void placeGamesInNameOrder(Dat& dat, NameOrder& order) {
  std::vector<NameKey>& keys = order.keys;
  // Cycle by cycle: keys[j] names the game that belongs at j, and
  // afterwards names j itself.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].game == i) continue;
    const Game moving = dat.games[i];
    size_t j = i;
    for (;;) {
      const size_t from = keys[j].game;
      keys[j].game = static_cast<uint32_t>(j);
      if (from == i) {
        dat.games[j] = moving;
        break;
      }
      dat.games[j] = dat.games[from];
      j = from;
    }
  }
}
