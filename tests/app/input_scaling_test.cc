// Work grows in proportion to the listings, whatever their shape.
//
// Each shape is a pair of listings whose text grows linearly with n and
// that drives one path that could turn quadratic: many games sharing one ROM
// set (the rename search), many clones of one parent (duplicate ZIP names in
// the rebuild lists), one game with a long run of ROMs of one CRC text (the
// ROM walk's look-ahead), games without ROMs (all of signature 0), games
// whose signatures collide without equal ROM sets, many games of one name,
// one CRC text everywhere (the ROM index search), and an XML listing whose
// internal subset declares many entities that its tags refer to many times
// (the guard against undeclared entities). Loading both,
// matching and writing every report mode for 4n must take less than eight
// times as long as for n (linear work gives four, quadratic sixteen).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "app/run_comparison.h"
#include "compare/compare.h"
#include "listing/listing.h"
#include "listing/xml/xml_reader.h"

namespace {

std::string numbered(const char* pattern, int value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

struct Listings {
  std::string oldText, newText;
  bool xml = false;
};

Listings renamedGamesSharingOneRomSet(int n) {
  const std::string roms =
      "\trom ( name a size 1 crc 0000000a )\n\trom ( name b size 1 crc 0000000b )\n";
  Listings l;
  for (int i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname g%07d\n", i) + roms + ")\n";
    l.newText += numbered("game (\n\tname h%07d\n", i) + roms + ")\n";
  }
  return l;
}

Listings clonesOfOneParent(int n) {
  Listings l;
  l.oldText = "game (\n\tname p\n\trom ( name p1 size 1 crc 00000001 )\n)\n";
  l.newText = "game (\n\tname p2\n\trom ( name p1 size 1 crc 00000001 )\n)\n";
  for (int i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname c%07d\n\tcloneof p\n", i) +
                 "\trom ( name p1 merge p1 size 1 crc 00000001 )\n" +
                 numbered("\trom ( name old%07d size 1 crc ", i) + numbered("%08d )\n)\n", i);
    l.newText += numbered("game (\n\tname c%07d\n\tcloneof p2\n", i) +
                 "\trom ( name p1 size 1 crc 00000001 )\n" +
                 numbered("\trom ( name new%07d size 1 crc ", i) + numbered("%08d )\n)\n", i);
  }
  return l;
}

Listings longRunOfOneCrc(int n) {
  Listings l{"game (\n\tname g\n", "game (\n\tname g\n"};
  for (int i = 0; i < n; ++i) {
    l.oldText += numbered("\trom ( name a%07d size 1 crc cccccccc )\n", i);
    l.newText += numbered("\trom ( name %c", i % 3 == 0 ? 'a' : 'b') +
                 numbered("%07d size 1 crc cccccccc )\n", i);
  }
  l.oldText += ")\n";
  l.newText += ")\n";
  return l;
}

Listings renamedGamesWithoutRoms(int n) {
  Listings l;
  for (int i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname g%07d\n)\n", i);
    l.newText += numbered("game (\n\tname h%07d\n)\n", i);
  }
  return l;
}

Listings collidingSignatures(int n) {
  Listings l{"", "game (\n\tname n\n"};
  for (int i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname g%07d\n)\n", i);
    l.newText += numbered("\trom ( name r%07d size 1 )\n", i);
  }
  l.newText += ")\n";
  return l;
}

Listings gamesOfOneName(int n) {
  Listings l;
  for (int i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname dup\n\trom ( name r size 1 crc %08d )\n)\n", i);
    l.newText += numbered("game (\n\tname dup\n\trom ( name r size 1 crc %08d )\n)\n", i + n / 2);
  }
  return l;
}

Listings oneCrcEverywhere(int n) {
  Listings l;
  for (int i = 0; i < n; ++i) {
    const std::string head = numbered("game (\n\tname g%07d\n", i) +
                             numbered("\trom ( name r%07d size 1 crc 12345678 )\n", i);
    l.oldText += head + ")\n";
    l.newText += head + "\trom ( name extra size 1 crc 12345678 )\n)\n";
  }
  return l;
}

// n entities declared in the internal subset of a document whose DOCTYPE
// names an external subset, and n references to the last one in each kept
// start tag.
Listings manyEntityReferences(int n) {
  std::string declarations, references;
  for (int i = 0; i < n; ++i) declarations += numbered("<!ENTITY e%d \"a\">\n", i);
  for (int i = 0; i < n; ++i) references += numbered("&e%d;", n - 1);
  const std::string text = "<!DOCTYPE mame SYSTEM \"mame.dtd\" [\n" + declarations +
                           "]>\n<mame><machine name=\"g\" year=\"" + references +
                           "\"><rom name=\"r\" size=\"1\" crc=\"1\" region=\"" + references +
                           "\"/></machine></mame>\n";
  return {text, text, true};
}

void load(Dat& dat, const std::string& text, bool xml) {
  if (!xml) {
    parseListing(dat, text);
    return;
  }
  XmlError error;
  ASSERT_EQ(parseXmlListing(dat, text, error), 0) << error.message;
}

// Loads, matches and writes every report mode once, in seconds.
double secondsOfOneRun(const Listings& l) {
  const auto start = std::chrono::steady_clock::now();
  Dat oldDat, newDat;
  load(oldDat, l.oldText, l.xml);
  load(newDat, l.newText, l.xml);
  Changes changes;
  matchGames(oldDat, newDat, changes);
  FILE* sink = std::fopen("/dev/null", "w");
  for (SetType setType : {SET_NONE, SET_MERGED, SET_SPLIT, SET_NONMERGED})
    for (bool verbose : {false, true}) writeReport(sink, setType, verbose, oldDat, changes);
  std::fclose(sink);
  freeDat(newDat);
  freeDat(oldDat);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of five runs of each input (fewer once a run takes a second or
// more: then the clock's noise is small). The runs of the two inputs take
// turns, so that a load from elsewhere on the machine falls on both alike.
std::pair<double, double> bestSecondsOf(const Listings& small, const Listings& large) {
  double bestSmall = 1e9, bestLarge = 1e9;
  bool smallDone = false, largeDone = false;
  for (int attempt = 0; attempt < 5 && !(smallDone && largeDone); ++attempt) {
    if (!smallDone) bestSmall = std::min(bestSmall, secondsOfOneRun(small));
    if (!largeDone) bestLarge = std::min(bestLarge, secondsOfOneRun(large));
    smallDone = bestSmall >= 1.0;
    largeDone = bestLarge >= 1.0;
  }
  return {bestSmall, bestLarge};
}

// The sanitizer build is an order of magnitude slower; smaller inputs keep
// it quick while still far above the clock's resolution.
#ifdef __SANITIZE_ADDRESS__
constexpr int kSizeDivisor = 8;
#else
constexpr int kSizeDivisor = 1;
#endif

struct Shape {
  const char* name;
  std::function<Listings(int)> make;
  int n;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

const Shape kShapes[] = {
    {"RenamedGamesSharingOneRomSet", renamedGamesSharingOneRomSet, 20000},
    {"ClonesOfOneParent", clonesOfOneParent, 20000},
    {"LongRunOfOneCrc", longRunOfOneCrc, 40000},
    {"RenamedGamesWithoutRoms", renamedGamesWithoutRoms, 40000},
    {"CollidingSignatures", collidingSignatures, 20000},
    {"GamesOfOneName", gamesOfOneName, 20000},
    {"OneCrcEverywhere", oneCrcEverywhere, 20000},
    {"XmlManyEntityReferences", manyEntityReferences, 20000},
};

class InputScaling : public testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(InputScaling, FourTimesTheInputTakesLessThanEightTimesTheTime) {
  const Shape& shape = GetParam();
  const int n = shape.n / kSizeDivisor;
  const Listings small = shape.make(n);
  const Listings large = shape.make(4 * n);
  ASSERT_GE(large.oldText.size() + large.newText.size(),
            3 * (small.oldText.size() + small.newText.size()));
  // A machine busy elsewhere can slow the larger runs of one round more
  // than the smaller; up to two more rounds are taken then. Quadratic work
  // stays near sixteen times in every round.
  double t1 = 1e9, t4 = 1e9;
  for (int round = 0; round == 0 || (round < 3 && t4 > 0.02 && t4 >= 8 * t1); ++round) {
    const auto [small1, large1] = bestSecondsOf(small, large);
    t1 = std::min(t1, small1);
    t4 = std::min(t4, large1);
  }
  RecordProperty("seconds_n", std::to_string(t1));
  RecordProperty("seconds_4n", std::to_string(t4));
  std::printf("%s: n %.4f s, 4n %.4f s\n", shape.name, t1, t4);
  // Below a few milliseconds the clock says more about the machine.
  if (t4 > 0.02) {
    EXPECT_LT(t4, 8 * t1) << "n " << t1 << " s, 4n " << t4 << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, InputScaling, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                           return std::string(info.param.name);
                         });
