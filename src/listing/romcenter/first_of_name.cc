// See first_of_name.h.
#include "listing/romcenter/first_of_name.h"

#include <vector>

#include "listing/dat/text_order.h"

namespace {

// The multiply carries differences upward only, so the high bits are folded down before the
// caller's mask keeps just the low ones.
size_t keyHash(uint64_t first, uint64_t second, size_t size) {
  uint64_t h = (first ^ (second * 0x9E3779B97F4A7C15ull) ^ size) * 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 31));
}

struct Wanted {
  uint64_t first = 0;
  uint64_t second = 0;
  uint32_t name = kNoGame;  // position in names; kNoGame for an empty slot
};

}  // namespace

void findFirstGames(const Dat& dat, std::span<const uint64_t> nameBytes, std::span<const std::string_view> names,
                    std::span<uint32_t> firsts) {
  // Nine names need 18 slots and get 32. At least half the slots stay empty, which is what ends
  // both probe loops below.
  size_t slots = 16;
  while (slots < 2 * names.size()) slots *= 2;
  const size_t mask = slots - 1;
  std::vector<Wanted> table(slots);
  for (size_t i = 0; i < names.size(); ++i) {
    firsts[i] = kNoGame;
    const std::string_view name = names[i];
    // A name of at most eight bytes has 0 as its second word. The words must be built as those in
    // nameBytes are, or the hash and the comparison below would miss.
    const Wanted w{leadingBytes(name), name.size() > 8 ? leadingBytes(name.substr(8)) : 0, static_cast<uint32_t>(i)};
    size_t at = keyHash(w.first, w.second, name.size()) & mask;
    while (table[at].name != kNoGame) at = (at + 1) & mask;
    table[at] = w;
  }
  const size_t games = nameBytes.size() / 2;
  for (size_t g = 0; g < games; ++g) {
    const uint64_t first = nameBytes[2 * g];
    const uint64_t second = nameBytes[2 * g + 1];
    const std::string_view name = dat.games[g].name;
    for (size_t at = keyHash(first, second, name.size()) & mask;; at = (at + 1) & mask) {
      const Wanted& w = table[at];
      if (w.name == kNoGame) break;
      if (w.first == first && w.second == second && names[w.name] == name) {
        // A later game of the same name finds the place taken and leaves the earlier position.
        if (firsts[w.name] == kNoGame) firsts[w.name] = static_cast<uint32_t>(g);
        break;
      }
    }
  }
}
