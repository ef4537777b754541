// See rom_index.h.
#include "listing/dat/rom_index.h"

#include <algorithm>

#include "listing/dat/large_memory.h"
#include "listing/dat/text_order.h"

namespace {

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

}  // namespace

void buildRomIndex(Dat& dat, const std::vector<uint64_t>& prefixes, bool prefixesDecide) {
  const size_t n = dat.roms.size();
  if (n < kBucketedIndexMin) {
    if (prefixesDecide && n >= kCountedIndexMin && sortRomIndexByRanks(dat, prefixes)) return;
    dat.romIndex.resize(n);
    for (size_t i = 0; i < n; ++i) dat.romIndex[i] = {prefixes[i], &dat.roms[i]};
    if (prefixesDecide)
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
  if (!prefixesDecide) {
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

bool hasRomCrc(std::span<const RomIndexEntry> romIndex, std::string_view crc) {
  const uint64_t prefix = leadingBytes(crc);
  auto it = std::lower_bound(romIndex.begin(), romIndex.end(), crc,
                             [prefix](const RomIndexEntry& e, std::string_view key) {
                               return compareCrc(e.crcPrefix, e.rom->crc, prefix, key) < 0;
                             });
  return it != romIndex.end() && compareCrc(it->crcPrefix, it->rom->crc, prefix, crc) == 0;
}
