// Short runs (the usual game has a handful of ROMs) are sorted by stable
// insertion sort in place. Longer runs sort positions with std::sort, ties
// broken by position, which gives the stable order in n log n, and are then
// permuted through a copy.
#include "listing/rom_order.h"

#include <algorithm>

namespace {

constexpr size_t kInsertionLimit = 24;

void insertionSort(std::span<Rom> run) {
  for (size_t i = 1; i < run.size(); ++i) {
    if (!romLess(run[i], run[i - 1])) continue;
    Rom moving = run[i];
    size_t j = i;
    do {
      run[j] = run[j - 1];
      --j;
    } while (j > 0 && romLess(moving, run[j - 1]));
    run[j] = moving;
  }
}

}  // namespace

void sortRomRun(std::span<Rom> run, RomSortScratch& scratch) {
  if (run.size() <= kInsertionLimit) {
    insertionSort(run);
    return;
  }
  scratch.order.resize(run.size());
  for (size_t i = 0; i < run.size(); ++i) scratch.order[i] = static_cast<uint32_t>(i);
  std::sort(scratch.order.begin(), scratch.order.end(), [&](uint32_t a, uint32_t b) {
    if (romLess(run[a], run[b])) return true;
    if (romLess(run[b], run[a])) return false;
    return a < b;
  });
  scratch.copy.assign(run.begin(), run.end());
  for (size_t i = 0; i < run.size(); ++i) run[i] = scratch.copy[scratch.order[i]];
}
