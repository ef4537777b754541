// See pack_sections.h. Each group is one pass over the key-ordered pairs.
#include "pack/pack_sections.h"

#include "report/report.h"

namespace {

// The status test keeps failure flags on a removed or added entry from counting, so such an entry
// is listed once, in its own group.
bool notCompared(const ListingPair& p) {
  return p.status == PairStatus::kPaired && (p.oldFailed || p.newFailed);
}

// Writes by length because a string_view need not end in a zero byte, which "%s" would rely on.
void writeText(FILE* log, std::string_view text) { std::fwrite(text.data(), 1, text.size(), log); }

}  // namespace

// A pair that could not be compared counts as a difference, since nothing shows its listings to be
// equal. An empty pairing gives false.
bool packHasDifferences(const PackRun& run) {
  for (const ListingPair& p : run.pairs)
    if (p.status != PairStatus::kPaired || p.changed || p.byContent || notCompared(p)) return true;
  return false;
}

// The groups come out in a fixed order: removed, added, changed or renamed, the two counts, then
// the entries not paired or not compared.
void writeListingsSection(FILE* log, const PackRun& run) {
  const auto& olds = run.oldSide.listings;
  const auto& news = run.newSide.listings;
  writeSectionHeader(log, "Listings");
  for (const ListingPair& p : run.pairs)
    if (p.status == PairStatus::kRemoved)
      std::fprintf(log, "< %s (%s)\n", p.key.c_str(), olds[p.oldListing].name.c_str());
  for (const ListingPair& p : run.pairs)
    if (p.status == PairStatus::kAdded)
      std::fprintf(log, "> %s (%s)\n", p.key.c_str(), news[p.newListing].name.c_str());
  long long unchanged = 0;
  for (const ListingPair& p : run.pairs) {
    // Pairs that failed to load are skipped before the count, so they are not taken for unchanged;
    // the last loop reports them.
    if (p.status != PairStatus::kPaired || notCompared(p)) continue;
    if (!p.changed && !p.byContent) {  // a listing renamed is always named
      ++unchanged;
      continue;
    }
    // The newline is written separately because the renamed note is optional: "b: old/a.dat ->
    // new/b.dat (renamed from a)".
    std::fprintf(log, "%s: %s -> %s", p.key.c_str(), olds[p.oldListing].name.c_str(),
                 news[p.newListing].name.c_str());
    if (p.byContent) std::fprintf(log, " (renamed from %s)", p.renamedFrom.c_str());
    std::fputc('\n', log);
  }
  std::fprintf(log, "%lld listings unchanged\n", unchanged);
  std::fprintf(log, "%lld files passed over\n",
               static_cast<long long>(run.oldSide.passedOver + run.newSide.passedOver));
  for (const ListingPair& p : run.pairs) {
    if (p.status == PairStatus::kNotPaired) {
      const bool old = p.oldListing != kNoPosition;
      const SideListing& l = old ? olds[p.oldListing] : news[p.newListing];
      std::fprintf(log, "%s (%s): not paired, %u listings of the %s pack have this key\n",
                   p.key.c_str(), l.name.c_str(), p.keyHolders, old ? "old" : "new");
    } else if (notCompared(p)) {
      // Names one listing even when both failed, the old one first.
      const std::string& failed = p.oldFailed ? olds[p.oldListing].name : news[p.newListing].name;
      std::fprintf(log, "%s: not compared, %s could not be loaded\n", p.key.c_str(),
                   failed.c_str());
    }
  }
  std::fputc('\n', log);
}

// A moved game takes two lines and a blank one, for example "< a/game" then "> b/game"; without
// moved games not even the header is written.
void writeMovedSection(FILE* log, const PackRun& run) {
  if (run.moved.empty()) return;
  writeSectionHeader(log, "Moved between listings");
  for (const MovedGame& m : run.moved) {
    std::fputs("< ", log);
    writeText(log, m.oldKey);
    std::fputc('/', log);
    writeText(log, m.oldName);
    std::fputs("\n> ", log);
    writeText(log, m.newKey);
    std::fputc('/', log);
    writeText(log, m.newName);
    std::fputs("\n\n", log);
  }
}

void writePartBanner(FILE* log, std::string_view key) {
  std::fputs("==== ", log);
  writeText(log, key);
  std::fputs(" ====\n", log);
}
