// Indexing of a loaded listing.
//
// closeGame settles a game's ROM order and signature when its block closes.
// indexDat then, once: sorts the games by name (stable, so equal names keep
// file order), fills parent descriptions by name lookup, builds the
// signature index sorted by (signature, game position) and the ROM index
// sorted by CRC text. For a software list indexDatDerivingMerges does the
// same with the derived merge names between the name sort and the closing
// of the games: the parent found for a clone's description is the one its
// merge names come from, so the games are sorted by name and their
// parents looked up once. The lookups are binary searches that return the first
// entry among equals, so every result is the same on every platform.
//
// Speed: the names and CRC texts are views into the listing's bytes, spread
// over the whole file, so a comparison that reads them costs a cache miss.
// The sorts therefore work on small keys that carry the first bytes of the
// text (the first sixteen of a name, the first eight of a CRC text, see
// text_order.h) and read the text itself only when the keys cannot decide.
// The game sort sorts such keys with the file position as the last key,
// which makes it stable, and then puts the games in the keys' order, in
// place; the parent lookups search the sorted keys. The reader hands over
// the name and CRC keys (IndexKeys), taken while the text was at hand
// (indexDat alone takes them from the records), and the ROM index then
// needs no look at the texts at all when every CRC text is empty or eight
// bytes other than eight NULs, as in every real listing: equal keys then
// mean equal texts.
#include "listing/dat/dat_index.h"

#include <algorithm>
#include <cstring>

#include "listing/dat/clone_merges.h"
#include "listing/dat/crc32.h"
#include "listing/dat/large_memory.h"
#include "listing/dat/rom_order.h"
#include "listing/dat/text_order.h"

namespace {

// A game's place in name order.
struct NameKey {
  uint64_t high;  // name bytes 0-7
  uint64_t low;   // name bytes 8-15
  uint32_t size;  // the name's length
  uint32_t game;  // position in the game table
};

NameKey nameKey(std::string_view name, uint32_t game) {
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

// Sorts the name keys of the games, which stay where they are: keys[j]
// then names the game that belongs at position j of name order.
void sortNameKeys(const Dat& dat, const std::vector<uint64_t>& nameBytes, std::vector<NameKey>& keys) {
  const std::vector<Game>& games = dat.games;
  keys.resize(games.size());
  for (size_t i = 0; i < games.size(); ++i)
    keys[i] = {nameBytes[2 * i], nameBytes[2 * i + 1], static_cast<uint32_t>(games[i].name.size()),
               static_cast<uint32_t>(i)};
  const Game* table = games.data();
  std::sort(keys.begin(), keys.end(), [table](const NameKey& a, const NameKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (a.size != b.size || a.size > 16)
      if (int c = compareKeyToName(a, table, b, table[b.game].name)) return c < 0;
    return a.game < b.game;
  });
}

// Puts every game where its key stands, cycle by cycle, in place: keys[j]
// names the game that belongs at j, and afterwards names j itself.
void placeGamesInKeyOrder(Dat& dat, std::vector<NameKey>& keys) {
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

// The first game of that name, found in the sorted keys, or nullptr.
const Game* findByKeys(const Dat& dat, const std::vector<NameKey>& keys, std::string_view name) {
  const NameKey probe = nameKey(name, 0);
  const Game* games = dat.games.data();
  auto it = std::lower_bound(keys.begin(), keys.end(), probe, [&](const NameKey& k, const NameKey& p) {
    return compareKeyToName(k, games, p, name) < 0;
  });
  if (it == keys.end() || compareKeyToName(*it, games, probe, name) != 0) return nullptr;
  return &dat.games[it->game];
}

// Compares two CRC texts given with their leading bytes.
int compareCrc(uint64_t prefixA, std::string_view a, uint64_t prefixB, std::string_view b) {
  if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
  if (a.size() == b.size() && a.size() <= 8) return 0;
  return a.compare(b);
}

// Sorts a short run by insertion, a longer one with std::sort.
template <typename Less>
void sortRun(RomIndexEntry* run, size_t n, const Less& less) {
  if (n > 16) {
    std::sort(run, run + n, less);
    return;
  }
  for (size_t i = 1; i < n; ++i) {
    const RomIndexEntry moving = run[i];
    size_t j = i;
    for (; j > 0 && less(moving, run[j - 1]); --j) run[j] = run[j - 1];
    run[j] = moving;
  }
}

// The byte values that occur at one position of the CRC prefixes outside
// bucket 0 (which holds the empty texts), each with its rank among them in
// byte order: an order-keeping small number.
struct ByteRanks {
  uint8_t rank[256];
  unsigned count;
};

ByteRanks ranksAt(const std::vector<uint64_t>& prefixes, int shift) {
  bool seen[256] = {};
  for (uint64_t prefix : prefixes)
    if (prefix >> 48) seen[(prefix >> shift) & 0xFF] = true;
  ByteRanks r{};
  for (unsigned v = 0; v < 256; ++v)
    if (seen[v]) r.rank[v] = static_cast<uint8_t>(r.count++);
  return r;
}

// The ROM index is sorted from the reader's CRC prefixes in counting
// passes. First the entries are placed into 65536 buckets by the first two
// bytes of their CRC text. Then, when the prefixes decide the order and the
// third and fourth bytes take at most 16 values each (hexadecimal digits of
// one case, as in real listings), each bucket is placed into 256 groups by
// the ranks of those two bytes, through a scratch run that fits the cache.
// The groups (or, for other texts, the buckets) are sorted by insertion, or
// with std::sort when long, so the whole stays n log n.
// Below this many ROMs a plain sort beats the pass over 65,536 buckets.
constexpr size_t kBucketedIndexMin = 1 << 16;

// A ROM index of middle size whose prefixes decide is sorted in counting
// passes too, on a shorter key: where each of the eight byte positions
// takes at most 16 values among the non-zero prefixes (hexadecimal digits
// of one case, as in real listings), a prefix's ranks at its eight
// positions, four bits each, make a 32-bit number in the same order, equal
// only for equal prefixes. The zero prefixes (the empty texts) go first;
// the others are sorted on that number in three passes over 11, 11 and 10
// bits. Returns false, having done nothing, where some position takes more
// values.
constexpr size_t kCountedIndexMin = 2048;

bool sortRomIndexByRanks(Dat& dat, const std::vector<uint64_t>& prefixes) {
  const size_t n = prefixes.size();
  bool seen[8][256] = {};
  for (uint64_t prefix : prefixes)
    if (prefix)
      for (int b = 0; b < 8; ++b) seen[b][(prefix >> (8 * b)) & 0xFF] = true;
  uint32_t rank[8][256];
  for (int b = 0; b < 8; ++b) {
    uint32_t count = 0;
    for (unsigned v = 0; v < 256; ++v) {
      rank[b][v] = count << (4 * b);
      if (seen[b][v]) ++count;
    }
    if (count > 16) return false;
  }
  // Keys with their ROM positions, the empty texts first.
  struct Ranked {
    uint32_t key;
    uint32_t rom;
  };
  std::vector<Ranked> ranked(n), other(n);
  size_t empty = 0;
  for (size_t i = 0; i < n; ++i)
    if (!prefixes[i]) ranked[empty++] = {0, static_cast<uint32_t>(i)};
  const size_t rest = n - empty;
  uint32_t starts[3][2048] = {};
  for (size_t i = 0, j = empty; i < n; ++i) {
    const uint64_t prefix = prefixes[i];
    if (!prefix) continue;
    uint32_t key = 0;
    for (int b = 0; b < 8; ++b) key |= rank[b][(prefix >> (8 * b)) & 0xFF];
    other[j++] = {key, static_cast<uint32_t>(i)};
    ++starts[0][key & 2047];
    ++starts[1][(key >> 11) & 2047];
    ++starts[2][key >> 22];
  }
  for (auto& pass : starts) {
    uint32_t sum = static_cast<uint32_t>(empty);
    for (uint32_t& start : pass) {
      const uint32_t count = start;
      start = sum;
      sum += count;
    }
  }
  // other -> ranked -> other -> ranked, behind the empty texts.
  Ranked* from = other.data();
  Ranked* to = ranked.data();
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = empty; i < empty + rest; ++i) to[starts[pass][(from[i].key >> (11 * pass)) & 2047]++] = from[i];
    std::swap(from, to);
  }
  dat.romIndex.resize(n);
  for (size_t i = 0; i < n; ++i) dat.romIndex[i] = {prefixes[ranked[i].rom], &dat.roms[ranked[i].rom]};
  return true;
}

void buildRomIndex(Dat& dat, const IndexKeys& keys) {
  const size_t n = dat.roms.size();
  const std::vector<uint64_t>& prefixes = keys.crcPrefixes;
  if (n < kBucketedIndexMin) {
    if (keys.crcPrefixesDecide && n >= kCountedIndexMin && sortRomIndexByRanks(dat, prefixes)) return;
    dat.romIndex.resize(n);
    for (size_t i = 0; i < n; ++i) dat.romIndex[i] = {prefixes[i], &dat.roms[i]};
    if (keys.crcPrefixesDecide)
      std::sort(dat.romIndex.begin(), dat.romIndex.end(),
                [](const RomIndexEntry& x, const RomIndexEntry& y) { return x.crcPrefix < y.crcPrefix; });
    else
      std::sort(dat.romIndex.begin(), dat.romIndex.end(),
                [](const RomIndexEntry& x, const RomIndexEntry& y) {
                  return compareCrc(x.crcPrefix, x.rom->crc, y.crcPrefix, y.rom->crc) < 0;
                });
    return;
  }
  std::vector<uint32_t> bucketEnds(65536 + 1, 0);
  for (size_t i = 0; i < n; ++i) ++bucketEnds[(prefixes[i] >> 48) + 1];
  for (size_t b = 1; b <= 65536; ++b) bucketEnds[b] += bucketEnds[b - 1];
  reserveLarge(dat.romIndex, n);
  dat.romIndex.resize(n);
  for (size_t i = 0; i < n; ++i)
    dat.romIndex[bucketEnds[prefixes[i] >> 48]++] = {prefixes[i], &dat.roms[i]};
  // bucketEnds[b] is now the end of bucket b, and so the start of b + 1.
  RomIndexEntry* const entries = dat.romIndex.data();
  if (!keys.crcPrefixesDecide) {
    auto less = [](const RomIndexEntry& x, const RomIndexEntry& y) {
      return compareCrc(x.crcPrefix, x.rom->crc, y.crcPrefix, y.rom->crc) < 0;
    };
    for (size_t b = 0, start = 0; b < 65536; start = bucketEnds[b++]) sortRun(entries + start, bucketEnds[b] - start, less);
    return;
  }
  auto less = [](const RomIndexEntry& x, const RomIndexEntry& y) { return x.crcPrefix < y.crcPrefix; };
  const ByteRanks third = ranksAt(prefixes, 40);
  const ByteRanks fourth = ranksAt(prefixes, 32);
  const bool grouped = third.count <= 16 && fourth.count <= 16;
  std::vector<RomIndexEntry> scratch;
  for (size_t b = 0, start = 0; b < 65536; start = bucketEnds[b++]) {
    RomIndexEntry* const run = entries + start;
    const size_t m = bucketEnds[b] - start;
    if (!grouped || m <= 16 || b == 0) {
      sortRun(run, m, less);
      continue;
    }
    auto group = [&](const RomIndexEntry& e) {
      return static_cast<size_t>(third.rank[(e.crcPrefix >> 40) & 0xFF]) << 4 |
             fourth.rank[(e.crcPrefix >> 32) & 0xFF];
    };
    size_t groupEnds[257] = {};
    for (size_t i = 0; i < m; ++i) ++groupEnds[group(run[i]) + 1];
    for (size_t g = 1; g <= 256; ++g) groupEnds[g] += groupEnds[g - 1];
    scratch.resize(m);
    for (size_t i = 0; i < m; ++i) scratch[groupEnds[group(run[i])]++] = run[i];
    std::copy(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(m), run);
    for (size_t g = 0, from = 0; g < 256; from = groupEnds[g++]) sortRun(run + from, groupEnds[g] - from, less);
  }
}

// The signature index of a large listing is sorted in three counting
// passes over 11, 11 and 10 bits of the signature, lowest first; each pass
// keeps the order of the one before, so entries of equal signature stay in
// game position order. A short table is sorted with std::sort.
constexpr size_t kCountedSignaturesMin = 4096;

void buildSignatureIndex(Dat& dat) {
  const size_t n = dat.games.size();
  std::vector<SignatureEntry>& index = dat.signatureIndex;
  index.resize(n);
  if (n < kCountedSignaturesMin) {
    for (size_t i = 0; i < n; ++i) index[i] = {dat.games[i].signature, static_cast<uint32_t>(i)};
    std::sort(index.begin(), index.end(), [](const SignatureEntry& a, const SignatureEntry& b) {
      return a.signature != b.signature ? a.signature < b.signature : a.game < b.game;
    });
    return;
  }
  constexpr unsigned kShifts[3] = {0, 11, 22};
  constexpr size_t kBuckets = 2048;
  std::vector<uint32_t> starts(3 * kBuckets, 0);
  std::vector<SignatureEntry> other(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t s = dat.games[i].signature;
    other[i] = {s, static_cast<uint32_t>(i)};
    for (size_t p = 0; p < 3; ++p) ++starts[p * kBuckets + ((s >> kShifts[p]) & (kBuckets - 1))];
  }
  for (size_t p = 0; p < 3; ++p) {
    uint32_t sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) {
      const uint32_t count = starts[p * kBuckets + b];
      starts[p * kBuckets + b] = sum;
      sum += count;
    }
  }
  // other -> index -> other -> index.
  SignatureEntry* from = other.data();
  SignatureEntry* to = index.data();
  for (size_t p = 0; p < 3; ++p) {
    uint32_t* start = starts.data() + p * kBuckets;
    for (size_t i = 0; i < n; ++i) to[start[(from[i].signature >> kShifts[p]) & (kBuckets - 1)]++] = from[i];
    std::swap(from, to);
  }
}

}  // namespace

void closeGame(Dat& dat, Game& game, RomSortScratch& scratch) {
  std::span<Rom> run(dat.roms.data() + game.firstRom, game.romCount);
  sortRomRun(run, scratch);
  uint32_t reg = 0xFFFFFFFFu;
  for (const Rom& rom : run) reg = crc32Update(reg, rom.crc);
  game.signature = ~reg;
}

void indexDat(Dat& dat) {
  IndexKeys keys;
  keys.crcPrefixes.reserve(dat.roms.size());
  for (const Rom& rom : dat.roms) addRomKey(keys, rom.crc);
  keys.nameBytes.reserve(2 * dat.games.size());
  for (const Game& game : dat.games) addGameKey(keys, game.name);
  indexDatWithKeys(dat, keys);
}

void indexDatWithKeys(Dat& dat, const IndexKeys& indexKeys) {
  std::vector<NameKey> keys;
  sortNameKeys(dat, indexKeys.nameBytes, keys);
  for (Game& game : dat.games) {
    if (!sameText(game.parentName, game.name)) {
      const Game* parent = findByKeys(dat, keys, game.parentName);
      game.parentDescription = parent ? parent->description : std::string_view();
    } else {
      game.parentDescription = game.description;
    }
  }
  placeGamesInKeyOrder(dat, keys);
  buildSignatureIndex(dat);
  buildRomIndex(dat, indexKeys);
}

void indexDatDerivingMerges(Dat& dat, RomSortScratch& scratch) {
  IndexKeys indexKeys;
  indexKeys.nameBytes.reserve(2 * dat.games.size());
  for (const Game& game : dat.games) addGameKey(indexKeys, game.name);
  std::vector<NameKey> keys;
  sortNameKeys(dat, indexKeys.nameBytes, keys);
  CloneMergeTables tables;
  for (Game& game : dat.games) {
    if (sameText(game.parentName, game.name)) {
      game.parentDescription = game.description;
      continue;
    }
    const Game* parent = findByKeys(dat, keys, game.parentName);
    game.parentDescription = parent ? parent->description : std::string_view();
    if (parent && game.romCount) deriveCloneMerges(dat, game, static_cast<size_t>(parent - dat.games.data()), tables);
  }
  for (Game& game : dat.games) closeGame(dat, game, scratch);
  placeGamesInKeyOrder(dat, keys);

  indexKeys.crcPrefixes.reserve(dat.roms.size());
  for (const Rom& rom : dat.roms) addRomKey(indexKeys, rom.crc);
  buildSignatureIndex(dat);
  buildRomIndex(dat, indexKeys);
}

const Game* findGameByName(const Dat& dat, std::string_view name) {
  auto it = std::lower_bound(dat.games.begin(), dat.games.end(), name,
                             [](const Game& g, std::string_view key) { return compareText(g.name, key) < 0; });
  return it != dat.games.end() && sameText(it->name, name) ? &*it : nullptr;
}

Game* findGameBySignature(Dat& dat, uint32_t signature) {
  auto it = std::lower_bound(
      dat.signatureIndex.begin(), dat.signatureIndex.end(), signature,
      [](const SignatureEntry& e, uint32_t key) { return e.signature < key; });
  return it != dat.signatureIndex.end() && it->signature == signature ? &dat.games[it->game]
                                                                     : nullptr;
}

bool hasRomCrc(std::span<const RomIndexEntry> romIndex, std::string_view crc) {
  const uint64_t prefix = leadingBytes(crc);
  auto it = std::lower_bound(romIndex.begin(), romIndex.end(), crc,
                             [prefix](const RomIndexEntry& e, std::string_view key) {
                               return compareCrc(e.crcPrefix, e.rom->crc, prefix, key) < 0;
                             });
  return it != romIndex.end() && compareCrc(it->crcPrefix, it->rom->crc, prefix, crc) == 0;
}
