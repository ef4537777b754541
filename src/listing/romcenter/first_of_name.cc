// See first_of_name.h.
#include "listing/romcenter/first_of_name.h"

namespace {

size_t nameHash(std::string_view name) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace

FirstOfName firstGamesOfNames(const Dat& dat) {
  FirstOfName table;
  size_t slots = 16;
  while (slots < 2 * dat.games.size()) slots *= 2;
  table.slots.assign(slots, kNoGame);
  table.mask = slots - 1;
  for (size_t g = 0; g < dat.games.size(); ++g) {
    const std::string_view name = dat.games[g].name;
    for (size_t at = nameHash(name) & table.mask;; at = (at + 1) & table.mask) {
      uint32_t& slot = table.slots[at];
      if (slot == kNoGame) {
        slot = static_cast<uint32_t>(g);
        break;
      }
      if (dat.games[slot].name == name) break;  // a later game of a name held
    }
  }
  return table;
}

uint32_t findFirstOfName(const Dat& dat, const FirstOfName& table, std::string_view name) {
  for (size_t at = nameHash(name) & table.mask;; at = (at + 1) & table.mask) {
    const uint32_t slot = table.slots[at];
    if (slot == kNoGame || dat.games[slot].name == name) return slot;
  }
}

