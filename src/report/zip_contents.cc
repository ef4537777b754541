// See zip_contents.h. The merged owners are the parents the index found
// (Game::parent), the clone lists counted into one table; the device walk
// is a depth-first walk on one stack, marking each game it reaches with the
// walk's number, so no mark is ever cleared and a loop ends at a marked
// game. A BIOS set's ROMs are looked up by CRC in its ROM run, which ROM
// order sorts by CRC text first.
#include "report/zip_contents.h"

#include <algorithm>

#include "listing/dat/dat_index.h"
#include "listing/dat/game_relations.h"
#include "listing/dat/text_order.h"

namespace {

void addDumped(std::span<const Rom> roms, bool mergedToo, std::vector<const Rom*>& out) {
  for (const Rom& rom : roms)
    if (hasDump(rom) && (mergedToo || rom.merge.empty())) out.push_back(&rom);
}

// A ZIP gathered from one ROM run is in order already (ROM order is by CRC
// text, then name): only the copies go.
void sortFiles(std::vector<const Rom*>& out) {
  if (!std::is_sorted(out.begin(), out.end(), zipFileLess)) std::sort(out.begin(), out.end(), zipFileLess);
  out.erase(std::unique(out.begin(), out.end(), sameZipFile), out.end());
}

bool hasCrc(std::span<const Rom> run, std::string_view crc) {
  auto it = std::lower_bound(run.begin(), run.end(), crc,
                             [](const Rom& r, std::string_view key) { return compareText(r.crc, key) < 0; });
  return it != run.end() && sameText(it->crc, crc);
}

// The game's ROMs less those its BIOS set holds.
void addApartFromBios(const Dat& dat, uint32_t game, std::vector<const Rom*>& out) {
  const uint32_t bios = biosSetOf(dat, game);
  if (bios == kNoGame) return addDumped(romsOf(dat, dat.games[game]), true, out);
  const std::span<const Rom> biosRoms = romsOf(dat, dat.games[bios]);
  for (const Rom& rom : romsOf(dat, dat.games[game]))
    if (hasDump(rom) && (rom.merge.empty() || !hasCrc(biosRoms, rom.crc))) out.push_back(&rom);
}

// The game's ROMs and those of every device it reaches.
void addWithDevices(ZipLister& l, uint32_t game, std::vector<const Rom*>& out) {
  const Dat& dat = *l.dat;
  if (l.reached.empty()) l.reached.assign(dat.games.size(), 0);
  if (++l.walk == 0) {  // the marks wrapped around: start them again
    std::fill(l.reached.begin(), l.reached.end(), 0);
    l.walk = 1;
  }
  l.stack.clear();
  l.stack.push_back(game);
  l.reached[game] = l.walk;
  while (!l.stack.empty()) {
    const uint32_t at = l.stack.back();
    l.stack.pop_back();
    addDumped(romsOf(dat, dat.games[at]), true, out);
    for (uint32_t device : deviceRefsOf(dat, dat.games[at])) {
      if (l.reached[device] == l.walk) continue;
      l.reached[device] = l.walk;
      l.stack.push_back(device);
    }
  }
}

}  // namespace

bool zipFileLess(const Rom* a, const Rom* b) {
  if (int c = compareText(a->crc, b->crc)) return c < 0;
  return compareText(a->name, b->name) < 0;
}

bool sameZipFile(const Rom* a, const Rom* b) { return sameText(a->crc, b->crc) && sameText(a->name, b->name); }

void beginZipLister(ZipLister& l, const Dat& dat, SetType setType) {
  l.dat = &dat;
  l.setType = setType == SET_NONE ? SET_NONMERGED : setType;
  l.walk = 0;
  l.reached.clear();
  const size_t n = dat.games.size();
  l.owner.resize(n);
  for (size_t g = 0; g < n; ++g) l.owner[g] = static_cast<uint32_t>(g);
  l.members.clear();
  l.memberStarts.clear();
  if (l.setType != SET_MERGED) return;
  for (size_t g = 0; g < n; ++g) {
    const uint32_t parent = dat.games[g].parent;
    if (parent != kNoGame && dat.games[parent].parent == kNoGame &&
        sameText(dat.games[parent].parentName, dat.games[parent].name))
      l.owner[g] = parent;
  }
  // Counting: each owner's run, the owner first, then its clones in table order.
  l.memberStarts.assign(n + 1, 0);
  for (size_t g = 0; g < n; ++g) ++l.memberStarts[l.owner[g] + 1];
  for (size_t g = 0; g < n; ++g) l.memberStarts[g + 1] += l.memberStarts[g];
  l.members.resize(n);
  std::vector<uint32_t> next(l.memberStarts.begin(), l.memberStarts.end() - 1);
  for (size_t g = 0; g < n; ++g)
    if (l.owner[g] == g) l.members[next[g]++] = static_cast<uint32_t>(g);
  for (size_t g = 0; g < n; ++g)
    if (l.owner[g] != g) l.members[next[l.owner[g]]++] = static_cast<uint32_t>(g);
}

void zipContent(ZipLister& l, uint32_t owner, std::vector<const Rom*>& out) {
  out.clear();
  const Dat& dat = *l.dat;
  switch (l.setType) {
    case SET_SPLIT:
      addDumped(romsOf(dat, dat.games[owner]), false, out);
      break;
    case SET_MERGED:
      for (uint32_t i = l.memberStarts[owner]; i < l.memberStarts[owner + 1]; ++i)
        addDumped(romsOf(dat, dat.games[l.members[i]]), false, out);
      break;
    case SET_NONMERGED_BIOS_APART:
      addApartFromBios(dat, owner, out);
      break;
    case SET_FULL_NONMERGED:
      addWithDevices(l, owner, out);
      break;
    default:
      addDumped(romsOf(dat, dat.games[owner]), true, out);
      break;
  }
  sortFiles(out);
}

void ownZipFiles(ZipLister& l, uint32_t game, std::vector<const Rom*>& out) {
  if (l.setType != SET_MERGED) return zipContent(l, game, out);
  out.clear();
  addDumped(romsOf(*l.dat, l.dat->games[game]), false, out);
  sortFiles(out);
}
