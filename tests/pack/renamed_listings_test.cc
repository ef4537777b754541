// Listings renamed: a removed and an added listing pair when at least half
// of each one's games with ROMs moved between them (and at least one did);
// each listing pairs once, the old ones in key order taking the new one
// most of their games moved to. Each case gives the games of the entries
// as letters (a game per letter, its ROM set the letter, a removed game
// in the old listing, an added one in the new) and the pairs expected.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pack/moved_games.h"
#include "pack/pack_pairing.h"
#include "pack/renamed_listings.h"

namespace {

struct Side {
  const char* key;
  const char* games;  // one game per letter; "" for none; "-" a game without ROMs
};

struct RenameCase {
  const char* label;
  std::vector<Side> olds;  // removed listings
  std::vector<Side> news;  // added listings
  std::string expected;    // "old>new" pairs, one a line, by the old key
};

const RenameCase kCases[] = {
    {"all games moved", {{"a", "xyz"}}, {{"b", "xyz"}}, "a>b\n"},
    {"exactly half of each", {{"a", "wxyz"}}, {{"b", "wxpq"}}, "a>b\n"},
    {"less than half of the old listing's", {{"a", "wxyz"}}, {{"b", "w"}}, ""},
    {"less than half of the new listing's", {{"a", "w"}}, {{"b", "wxyz"}}, ""},
    {"games without ROMs do not count", {{"a", "x--"}}, {{"b", "x-"}}, "a>b\n"},
    {"no games with ROMs: nothing moved, no pair", {{"a", "--"}}, {{"b", "-"}}, ""},
    {"empty listings", {{"a", ""}}, {{"b", ""}}, ""},
    {"the new listing most games moved to", {{"a", "vwxyz"}}, {{"b", "vw"}, {"c", "xyz"}}, "a>c\n"},
    {"a game goes to the first new listing in key order that has its ROMs", {{"a", "wxyz"}}, {{"b", "wx"}, {"c", "xyz"}}, "a>b\n"},
    {"equal counts: the first new listing in key order", {{"a", "wxyz"}}, {{"c", "yz"}, {"b", "wx"}}, "a>b\n"},
    {"a new listing pairs once: the first old listing in key order takes it",
     {{"b", "xy"}, {"a", "xy"}},
     {{"c", "xy"}},
     "a>c\n"},
    {"two renames side by side", {{"a", "pq"}, {"b", "xy"}}, {{"d", "xy"}, {"c", "pq"}}, "a>c\nb>d\n"},
};

TEST(RenamedListings, HalfOfEachListingsGames) {
  for (const RenameCase& c : kCases) {
    SCOPED_TRACE(c.label);
    PackRun run;
    std::vector<GameRecords> records;
    const auto addEntry = [&](const Side& s, bool old) {
      SideListing l;
      l.key = s.key;
      ListingPair p;
      p.key = s.key;
      p.status = old ? PairStatus::kRemoved : PairStatus::kAdded;
      auto& listings = old ? run.oldSide.listings : run.newSide.listings;
      (old ? p.oldListing : p.newListing) = static_cast<uint32_t>(listings.size());
      listings.push_back(l);
      run.pairs.push_back(p);
    };
    for (const Side& s : c.olds) addEntry(s, true);
    for (const Side& s : c.news) addEntry(s, false);
    std::stable_sort(run.pairs.begin(), run.pairs.end(), pairComesBefore);
    for (const ListingPair& p : run.pairs) {
      const bool old = p.status == PairStatus::kRemoved;
      const char* games = "";
      for (const Side& s : old ? c.olds : c.news)
        if (p.key == s.key) games = s.games;
      GameRecords r;
      for (const char* g = games; *g; ++g) {
        const std::string name(1, *g), crc = *g == '-' ? "" : std::string(8, *g);
        const std::vector<std::string_view> crcs = {crc};
        keepGameRecord(r, old, name, crcs);
      }
      records.push_back(std::move(r));
    }
    findMovedGames(run, records);
    std::string found;
    for (const RenamedListing& r : findRenamedListings(run, records))
      found += run.pairs[r.removed].key + ">" + run.pairs[r.added].key + "\n";
    EXPECT_EQ(found, c.expected);
  }
}

// The pair takes the removed entry's place under the new key, in key
// order, and the added entry goes.
TEST(RenamedListings, PairTakesTheNewKey) {
  PackRun run;
  run.oldSide.listings.resize(2);
  run.newSide.listings.resize(2);
  const auto entry = [](const char* key, PairStatus status, uint32_t o, uint32_t n) {
    ListingPair p;
    p.key = key;
    p.status = status;
    p.oldListing = o;
    p.newListing = n;
    return p;
  };
  run.pairs = {entry("a", PairStatus::kRemoved, 0, kNoPosition), entry("m", PairStatus::kPaired, 1, 1),
               entry("z", PairStatus::kAdded, kNoPosition, 0)};
  const std::vector<uint32_t> order = pairRenamedListings(run, {{0, 2}});
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 0}));
  ASSERT_EQ(run.pairs.size(), 2u);
  EXPECT_EQ(run.pairs[0].key, "m");
  EXPECT_FALSE(run.pairs[0].byContent);
  EXPECT_EQ(run.pairs[1].key, "z");
  EXPECT_EQ(run.pairs[1].renamedFrom, "a");
  EXPECT_TRUE(run.pairs[1].byContent);
  EXPECT_EQ(run.pairs[1].status, PairStatus::kPaired);
  EXPECT_EQ(run.pairs[1].oldListing, 0u);
  EXPECT_EQ(run.pairs[1].newListing, 0u);
}

}  // namespace
