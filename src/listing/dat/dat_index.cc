// Indexing of a loaded listing.
//
// closeGame settles a game's ROM order and signature when its block closes.
// indexDat then, once: sorts the games by name (stable, so equal names keep
// file order), fills parent descriptions by name lookup, builds the
// signature index sorted by (signature, game position) and the ROM index
// sorted by CRC text, then the disk index sorted by SHA1 text in lower
// case (disk_order.h); closeGame puts the game's disk run into disk order
// too. The lookups are binary searches that return the first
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

#include "listing/dat/disk_order.h"
#include "system/crc32.h"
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
// (in games) only when the first sixteen bytes cannot decide.
int compareKeyToName(const NameKey& key, std::string_view keyName, const NameKey& probe,
                     std::string_view name) {
  if (key.high != probe.high) return key.high < probe.high ? -1 : 1;
  if (key.low != probe.low) return key.low < probe.low ? -1 : 1;
  if (key.size == probe.size && key.size <= 16) return 0;
  return keyName.compare(name);
}

void sortGamesByName(Dat& dat, const std::vector<uint64_t>& nameBytes, std::vector<NameKey>& keys) {
  const std::vector<Game>& games = dat.games;
  keys.resize(games.size());
  for (size_t i = 0; i < games.size(); ++i)
    keys[i] = {nameBytes[2 * i], nameBytes[2 * i + 1], static_cast<uint32_t>(games[i].name.size()),
               static_cast<uint32_t>(i)};
  std::sort(keys.begin(), keys.end(), [&](const NameKey& a, const NameKey& b) {
    if (int c = compareKeyToName(a, games[a.game].name, b, games[b.game].name)) return c < 0;
    return a.game < b.game;
  });
  // Put every game where its key stands, cycle by cycle, in place: keys[j]
  // names the game that belongs at j, and afterwards names j itself.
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
  auto it = std::lower_bound(keys.begin(), keys.end(), probe, [&](const NameKey& k, const NameKey& p) {
    return compareKeyToName(k, dat.games[k.game].name, p, name) < 0;
  });
  if (it == keys.end() || compareKeyToName(*it, dat.games[it->game].name, probe, name) != 0)
    return nullptr;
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

void buildRomIndex(Dat& dat, const IndexKeys& keys) {
  const size_t n = dat.roms.size();
  const std::vector<uint64_t>& prefixes = keys.crcPrefixes;
  if (n < kBucketedIndexMin) {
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

// The disk index: every disk with a SHA1 text, stably sorted by it in
// lower case. Listings hold a few thousand disks at most, so a plain sort.
void buildDiskIndex(Dat& dat) {
  dat.diskIndex.clear();
  dat.diskIndex.reserve(dat.disks.size());
  for (const Disk& disk : dat.disks)
    if (!disk.sha1.empty()) dat.diskIndex.push_back(&disk);
  std::stable_sort(dat.diskIndex.begin(), dat.diskIndex.end(), [](const Disk* a, const Disk* b) {
    return compareSha1(a->sha1, b->sha1) < 0;
  });
}

}  // namespace

void closeGame(Dat& dat, Game& game, RomSortScratch& scratch) {
  std::span<Rom> run(dat.roms.data() + game.firstRom, game.romCount);
  sortRomRun(run, scratch);
  uint32_t reg = 0xFFFFFFFFu;
  for (const Rom& rom : run) reg = crc32Update(reg, rom.crc);
  game.signature = ~reg;
  sortDiskRun({dat.disks.data() + game.firstDisk, game.diskCount});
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
  sortGamesByName(dat, indexKeys.nameBytes, keys);

  for (Game& game : dat.games) {
    if (!sameText(game.parentName, game.name)) {
      const Game* parent = findByKeys(dat, keys, game.parentName);
      game.parentDescription = parent ? parent->description : std::string_view();
    } else {
      game.parentDescription = game.description;
    }
  }

  dat.signatureIndex.resize(dat.games.size());
  for (size_t i = 0; i < dat.games.size(); ++i)
    dat.signatureIndex[i] = {dat.games[i].signature, static_cast<uint32_t>(i)};
  std::sort(dat.signatureIndex.begin(), dat.signatureIndex.end(),
            [](const SignatureEntry& a, const SignatureEntry& b) {
              return a.signature != b.signature ? a.signature < b.signature : a.game < b.game;
            });

  buildRomIndex(dat, indexKeys);
  buildDiskIndex(dat);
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

const Disk* findDiskBySha1(std::span<const Disk* const> diskIndex, std::string_view sha1) {
  if (sha1.empty()) return nullptr;
  auto it = std::lower_bound(diskIndex.begin(), diskIndex.end(), sha1,
                             [](const Disk* d, std::string_view key) { return compareSha1(d->sha1, key) < 0; });
  return it != diskIndex.end() && sameSha1((*it)->sha1, sha1) ? *it : nullptr;
}

bool hasDiskSha1(std::span<const Disk* const> diskIndex, std::string_view sha1) {
  return findDiskBySha1(diskIndex, sha1) != nullptr;
}
