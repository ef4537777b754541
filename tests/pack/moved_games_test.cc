// Games moved between listings: same CRC texts in ROM order, at least one
// not empty, in another pair; each added game taken once; old order.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pack/moved_games.h"

namespace {

// Only the key is set; it is what describe prints for either side of a move.
SideListing listing(const char* key) {
  SideListing l;
  l.key = key;
  return l;
}

// Arguments are positions in the old and the new side's listings, with kNoPosition for a side that
// has none. The status follows from that: (1, kNoPosition) is removed, (kNoPosition, 1) is added,
// (0, 0) is paired.
ListingPair pair(uint32_t oldListing, uint32_t newListing) {
  ListingPair p;
  p.oldListing = oldListing;
  p.newListing = newListing;
  p.status = oldListing == kNoPosition ? PairStatus::kAdded
             : newListing == kNoPosition ? PairStatus::kRemoved
                                         : PairStatus::kPaired;
  return p;
}

void keep(GameRecords& r, bool removed, const char* name, std::vector<std::string_view> crcs) {
  keepGameRecord(r, removed, name, crcs);
}

std::string describe(const PackRun& run) {
  std::string text;
  for (const MovedGame& m : run.moved)
    text += m.oldKey + "/" + m.oldName + " -> " + m.newKey + "/" + m.newName + "\n";
  return text;
}

TEST(MovedGames, SameRomSetsInAnotherListing) {
  PackRun run;
  run.oldSide.listings = {listing("segacd"), listing("gone")};
  run.newSide.listings = {listing("segacd"), listing("megacd")};
  run.pairs = {pair(1, kNoPosition), pair(kNoPosition, 1), pair(0, 0)};
  // One entry per pair, in the order of run.pairs: 0 is the removed "gone", 1 the added "megacd",
  // 2 the paired "segacd".
  std::vector<GameRecords> records(3);
  keep(records[0], true, "lost", {"11111111"});
  keep(records[2], true, "sonic", {"aaaaaaaa", ""});
  keep(records[2], true, "twin1", {"cccccccc"});
  // Two old games have this set but only one new game does, so just twin1, kept first, gets it.
  keep(records[2], true, "twin2", {"cccccccc"});
  keep(records[2], true, "nodump", {"", ""});
  keep(records[2], true, "samepair", {"dddddddd"});
  keep(records[2], false, "samepair2", {"dddddddd"});
  keep(records[2], true, "order", {"aaaaaaaa"});
  keep(records[1], false, "sonic cd", {"aaaaaaaa", ""});
  keep(records[1], false, "twin", {"cccccccc"});
  keep(records[1], false, "nodump", {"", ""});
  // One CRC more than the old "lost", so the sets differ and nothing is reported.
  keep(records[1], false, "lost", {"11111111", "22222222"});
  keep(records[1], false, "order", {"aaaaaaaa"});
  findMovedGames(run, records);
  // Sorted by old name, although "order" was kept after "sonic" and "twin1".
  EXPECT_EQ(describe(run),
            "segacd/order -> megacd/order\n"
            "segacd/sonic -> megacd/sonic cd\n"
            "segacd/twin1 -> megacd/twin\n");
}

}  // namespace
