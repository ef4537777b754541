// The input shapes that bench/run.sh --growth times (bench/growth_shapes.h)
// are read by the program as intended: each pair loads with the counts its
// text gives and ends with the closing line the rules give (a report when
// the two sides differ), and its text grows with the size as the bench
// assumes. The listinfo shapes run at a small size; the long XML tokens at
// the bench's larger size, 64 MiB, which the reader hands the parser in
// many growing chunks. How the time grows is the bench's to say.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "growth_shapes.h"
#include "test_support.h"

namespace {

struct ShapeReport {
  const char* name;
  size_t size;
  long oldGames, oldRoms, newGames, newRoms;
  bool differ;
};

void PrintTo(const ShapeReport& r, std::ostream* os) { *os << r.name; }

// At three games (or ROMs, or entities): renames find both sides' games
// alike; the clones' parent is one game more on each side; the colliding
// side's one game holds the three ROMs without a CRC; the games of one name
// are kept apart; one CRC everywhere adds a ROM to every new game. The
// XML shapes give the same listing on both sides.
constexpr size_t kLongToken = size_t{64} << 20;
const ShapeReport kReports[] = {
    {"RenamedGamesSharingOneRomSet", 3, 3, 6, 3, 6, true},
    {"ClonesOfOneParent", 3, 4, 7, 4, 7, true},
    {"LongRunOfOneCrc", 3, 1, 3, 1, 3, true},
    {"RenamedGamesWithoutRoms", 3, 3, 0, 3, 0, true},
    {"CollidingSignatures", 3, 3, 0, 1, 3, true},
    {"GamesOfOneName", 3, 3, 3, 3, 3, true},
    {"OneCrcEverywhere", 3, 3, 3, 3, 6, true},
    {"XmlManyEntityReferences", 3, 1, 1, 1, 1, false},
    {"XmlLongComment", kLongToken, 1, 0, 1, 0, false},
    {"XmlLongAttributeValue", kLongToken, 1, 0, 1, 0, false},
    {"XmlLongDescriptionText", kLongToken, 1, 0, 1, 0, false},
};

const GrowthShape* shapeNamed(const char* name) {
  for (size_t i = 0; i < kGrowthShapeCount; ++i)
    if (std::strcmp(kGrowthShapes[i].name, name) == 0) return &kGrowthShapes[i];
  return nullptr;
}

std::string countsLine(const char* file, long games, long roms) {
  return std::string("Loading ") + file + "... " + std::to_string(games) + " games (" +
         std::to_string(roms) + " ROMs)\n";
}

class GrowthShapeReport : public testing::TestWithParam<ShapeReport> {};

}  // namespace

TEST_P(GrowthShapeReport, LoadsWithItsCountsAndEndsAsTheRulesSay) {
  const ShapeReport& expected = GetParam();
  const GrowthShape* shape = shapeNamed(expected.name);
  ASSERT_NE(shape, nullptr);
  const GrowthListings listings = shape->make(expected.size);
  ScopedTempDir dir;
  writeFile(dir.path + "/old.dat", listings.oldText);
  writeFile(dir.path + "/new.dat", listings.newText);
  RunResult r = runRomdelta({"old.dat", "new.dat"}, dir.path);
  EXPECT_EQ(r.out, kBanner + countsLine("old.dat", expected.oldGames, expected.oldRoms) +
                       countsLine("new.dat", expected.newGames, expected.newRoms) +
                       (expected.differ ? "\nReport has been written to romdelta.log\n"
                                        : "\nNo differences found\n"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readFile(dir.path + "/romdelta.log").empty(), !expected.differ);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GrowthShapeReport, testing::ValuesIn(kReports),
                         [](const testing::TestParamInfo<ShapeReport>& info) {
                           return std::string(info.param.name);
                         });

// Every shape the bench times has its report checked above, and its text
// grows in proportion to its size: the larger size gives at least three
// quarters of `factor` times the bytes of the smaller (what is fixed in a
// listing keeps it from exactly factor times at small sizes).
TEST(GrowthShapes, EachHasItsReportCheckedAndGrowsWithItsSize) {
  for (size_t i = 0; i < kGrowthShapeCount; ++i) {
    const GrowthShape& shape = kGrowthShapes[i];
    SCOPED_TRACE(shape.name);
    bool checked = false;
    for (const ShapeReport& r : kReports) checked = checked || std::strcmp(r.name, shape.name) == 0;
    EXPECT_TRUE(checked);
    const size_t size = shape.size / 16;
    const GrowthListings small = shape.make(size), large = shape.make(size * shape.factor);
    EXPECT_GE(4 * (large.oldText.size() + large.newText.size()),
              3 * shape.factor * (small.oldText.size() + small.newText.size()));
  }
}
