// Disk order and SHA1 texts.
//
// SHA1 texts are compared in lower case: "ABC1" and "abc1" name the same
// disk. compareSha1 orders them byte by byte with ASCII capitals taken as
// their small letters, a prefix first, so the order is total and the same
// on every platform. A game's disk run is kept in disk order: by name, then
// SHA1 text (in lower case) and merge name, equal disks keeping their order
// in the file (a stable sort of the run, by insertion for the few disks of
// a real game, with std::stable_sort for a long run). The disk index holds every disk that has a SHA1, in
// SHA1 order, equal SHA1s in disk table order.
#ifndef ROMDELTA_LISTING_DAT_DISK_ORDER_H_
#define ROMDELTA_LISTING_DAT_DISK_ORDER_H_

#include <algorithm>
#include <span>
#include <string_view>

#include "listing/dat/dat.h"
#include "listing/dat/text_order.h"

inline unsigned char lowerAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Negative, zero or positive as SHA1 text a sorts before, with or after b.
inline int compareSha1(std::string_view a, std::string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = lowerAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = lowerAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

inline bool sameSha1(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareSha1(a, b) == 0;
}

// Whether a sorts before b by (name, SHA1 in lower case, merge name).
inline bool diskLess(const Disk& a, const Disk& b) {
  if (int c = compareText(a.name, b.name)) return c < 0;
  if (int c = compareSha1(a.sha1, b.sha1)) return c < 0;
  return compareText(a.merge, b.merge) < 0;
}

// Puts a game's disk run into disk order, stably.
inline void sortDiskRun(std::span<Disk> run) {
  if (run.size() > 16) {
    std::stable_sort(run.begin(), run.end(), diskLess);
    return;
  }
  for (size_t i = 1; i < run.size(); ++i) {
    const Disk moving = run[i];
    size_t j = i;
    for (; j > 0 && diskLess(moving, run[j - 1]); --j) run[j] = run[j - 1];
    run[j] = moving;
  }
}

// Whether some disk of the indexed listing has this SHA1 text (in lower
// case); an empty text is never found.
bool hasDiskSha1(std::span<const Disk* const> diskIndex, std::string_view sha1);

// The first disk of the index with this SHA1 text, or nullptr.
const Disk* findDiskBySha1(std::span<const Disk* const> diskIndex, std::string_view sha1);

#endif  // ROMDELTA_LISTING_DAT_DISK_ORDER_H_
