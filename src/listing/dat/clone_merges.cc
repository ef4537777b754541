// See clone_merges.h. Positions in the tables are 32-bit like every other
// position in the records. The ROM tables hold, for each game, its ROM
// positions in [firstRom, firstRom + romCount) sorted within that range,
// so a game's sorted ROMs are found at the same place as its ROM run.
#include "listing/dat/clone_merges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listing/dat/dat_index.h"
#include "listing/dat/text_order.h"

namespace {

// The position of the first game in document order named `name`, or -1.
int64_t findParent(const Dat& dat, const std::vector<uint32_t>& byName, std::string_view name) {
  auto it = std::lower_bound(byName.begin(), byName.end(), name,
                             [&](uint32_t g, std::string_view n) {
                               return compareText(dat.games[g].name, n) < 0;
                             });
  if (it == byName.end() || !sameText(dat.games[*it].name, name)) return -1;
  return *it;
}

// The parent ROM that a clone ROM's merge name comes from, or nullptr.
const Rom* mergeSource(const Dat& dat, const Game& parent, const Rom& rom,
                       const std::vector<uint32_t>& byCrcName,
                       const std::vector<uint32_t>& byCrc) {
  const auto first = parent.firstRom;
  const auto last = parent.firstRom + parent.romCount;
  const Rom* roms = dat.roms.data();
  auto named = std::lower_bound(byCrcName.begin() + first, byCrcName.begin() + last, rom,
                                [&](uint32_t p, const Rom& r) {
                                  if (int c = compareText(roms[p].crc, r.crc)) return c < 0;
                                  return compareText(roms[p].name, r.name) < 0;
                                });
  if (named != byCrcName.begin() + last && sameText(roms[*named].crc, rom.crc) &&
      sameText(roms[*named].name, rom.name))
    return &roms[*named];
  auto any = std::lower_bound(byCrc.begin() + first, byCrc.begin() + last, rom,
                              [&](uint32_t p, const Rom& r) {
                                return compareText(roms[p].crc, r.crc) < 0;
                              });
  if (any != byCrc.begin() + last && sameText(roms[*any].crc, rom.crc)) return &roms[*any];
  return nullptr;
}

}  // namespace

void settleDerivedMerges(Dat& dat, RomSortScratch& scratch) {
  const size_t gameCount = dat.games.size();
  bool anyClone = false;
  for (const Game& g : dat.games) anyClone = anyClone || !sameText(g.parentName, g.name);
  if (anyClone) {
    std::vector<uint32_t> byName(gameCount);
    for (size_t i = 0; i < gameCount; ++i) byName[i] = static_cast<uint32_t>(i);
    std::stable_sort(byName.begin(), byName.end(), [&](uint32_t a, uint32_t b) {
      return compareText(dat.games[a].name, dat.games[b].name) < 0;
    });
    std::vector<uint32_t> byCrcName(dat.roms.size());
    for (size_t i = 0; i < byCrcName.size(); ++i) byCrcName[i] = static_cast<uint32_t>(i);
    std::vector<uint32_t> byCrc(byCrcName);
    const Rom* roms = dat.roms.data();
    for (const Game& g : dat.games) {
      if (g.romCount < 2) continue;
      const auto first = byCrc.begin() + g.firstRom;
      const auto last = first + g.romCount;
      // Positions ascend within the range, so stable sorts keep document
      // order among equals.
      std::stable_sort(first, last, [&](uint32_t a, uint32_t b) {
        return compareText(roms[a].crc, roms[b].crc) < 0;
      });
      std::stable_sort(byCrcName.begin() + g.firstRom, byCrcName.begin() + g.firstRom + g.romCount,
                       [&](uint32_t a, uint32_t b) {
                         if (int c = compareText(roms[a].crc, roms[b].crc)) return c < 0;
                         return compareText(roms[a].name, roms[b].name) < 0;
                       });
    }
    for (const Game& clone : dat.games) {
      if (sameText(clone.parentName, clone.name) || clone.romCount == 0) continue;
      const int64_t parent = findParent(dat, byName, clone.parentName);
      if (parent < 0) continue;
      const Game& p = dat.games[static_cast<size_t>(parent)];
      for (uint32_t i = clone.firstRom; i < clone.firstRom + clone.romCount; ++i) {
        Rom& rom = dat.roms[i];
        if (rom.crc.empty()) continue;
        if (const Rom* source = mergeSource(dat, p, rom, byCrcName, byCrc)) rom.merge = source->name;
      }
    }
  }
  for (Game& g : dat.games) closeGame(dat, g, scratch);
}
