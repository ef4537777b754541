// Pairing two packs' listings: by key, then left-overs by a header name
// that stands once on each side; a key held twice pairs neither holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_pairing.h"

namespace {

// Key, inner and name all get the same text, so a test tells listings apart by key alone; the
// header name stays empty unless given.
SideListing listing(const char* key, const char* header = "") {
  SideListing l;
  l.key = key;
  l.inner = key;
  l.name = key;
  l.headerName = header;
  return l;
}

// One line per entry: status, key, old and new positions, "h" when paired
// by header name.
std::string describe(const PackRun& run) {
  std::string text;
  for (const ListingPair& p : run.pairs) {
    const char* status = p.status == PairStatus::kPaired    ? "="
                         : p.status == PairStatus::kRemoved ? "<"
                         : p.status == PairStatus::kAdded   ? ">"
                                                            : "!";
    // A side without a listing prints "-" instead of the kNoPosition value, and only kNotPaired
    // entries end in "x" and their keyHolders count, as in "! dup.dat 4 - x2".
    text += std::string(status) + " " + p.key + " " +
            (p.oldListing == kNoPosition ? "-" : std::to_string(p.oldListing)) + " " +
            (p.newListing == kNoPosition ? "-" : std::to_string(p.newListing)) +
            (p.byHeaderName ? " h" : "") +
            (p.status == PairStatus::kNotPaired ? " x" + std::to_string(p.keyHolders) : "") + "\n";
  }
  return text;
}

TEST(PackPairing, KeysThenHeaderNamesThenTheRest) {
  PackRun run;
  // Positions in the expected text are indexes into these lists, which are deliberately not in key
  // order: b.dat is 0 here and 2 on the new side.
  run.oldSide.listings = {listing("b.dat"), listing("a.dat"), listing("old name.dat", "Header"),
                          listing("gone.dat", "Gone"), listing("dup.dat"), listing("dup.dat")};
  run.newSide.listings = {listing("a.dat"), listing("new name.dat", "Header"), listing("b.dat"),
                          listing("dup.dat"), listing("fresh.dat", "Fresh")};
  pairListings(run);
  // Entries come in key order, and a pair made by header name stands under its new key, so old
  // position 2 appears last as "new name.dat". Both old dup.dat holders are marked "!", while the
  // single new one counts as added.
  EXPECT_EQ(describe(run),
            "= a.dat 1 0\n"
            "= b.dat 0 2\n"
            "! dup.dat 4 - x2\n"
            "! dup.dat 5 - x2\n"
            "> dup.dat - 3\n"
            "> fresh.dat - 4\n"
            "< gone.dat 3 -\n"
            "= new name.dat 2 1 h\n");
}

TEST(PackPairing, AHeaderNameHeldTwiceOrEmptyPairsNothing) {
  PackRun run;
  // "Same" stands twice here and once on the new side, which is enough to block it; e.dat and
  // f.dat both have empty header names, which must not match each other.
  run.oldSide.listings = {listing("x.dat", "Same"), listing("y.dat", "Same"), listing("e.dat")};
  run.newSide.listings = {listing("z.dat", "Same"), listing("f.dat")};
  pairListings(run);
  EXPECT_EQ(describe(run),
            "< e.dat 2 -\n"
            "> f.dat - 1\n"
            "< x.dat 0 -\n"
            "< y.dat 1 -\n"
            "> z.dat - 0\n");
}

TEST(PackPairing, EmptySides) {
  PackRun run;
  pairListings(run);
  EXPECT_TRUE(run.pairs.empty());
  run.newSide.listings = {listing("a.dat")};
  pairListings(run);
  EXPECT_EQ(describe(run), "> a.dat - 0\n");
}

}  // namespace
