// Broken and hostile listings, run through the built program.
//
// Each case generates a listing and runs romdelta with it as both the old
// and the new listing (or against a well-formed twin that must load to the
// same games and ROMs). The run must end normally (one that never ends is
// caught by the test's TIMEOUT), print the counts that the reading rules
// give for that text, find no differences and leave an empty romdelta.log.
// (XML listings of one huge token are checked with the shapes the bench
// times, tests/bench/growth_shapes_test.cc.)
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "test_support.h"

namespace {

// A fixed pseudo-random byte stream, the same on every run.
struct ByteStream {
  uint32_t state = 12345;
  unsigned char next() {
    state = state * 1103515245u + 12345u;
    return static_cast<unsigned char>(state >> 16);
  }
};

std::string format(const char* pattern, int value) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

std::string repeat(const std::string& unit, int times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Pads a piece to exactly 1023 bytes, ending in a CR.
std::string crPiece(const std::string& text) {
  std::string piece = text;
  piece.resize(1022, ' ');
  return piece + '\r';
}

const std::string kOneGame = "game (\n\tname g\n\trom ( name r size 1 crc 00000001 )\n)\n";

std::string highBitGarbageThenOneGame() {
  const char kExtra[] = {'\0', '\r', '\n', '\t', ' ', '"'};
  ByteStream bytes;
  std::string out;
  for (int i = 0; i < (1 << 20); ++i) {
    unsigned char b = bytes.next();
    out += b % 8 == 0 ? kExtra[b / 8 % 6] : static_cast<char>(b | 0x80);
  }
  return out + "\n" + kOneGame;
}

std::string randomBytes() {
  ByteStream bytes;
  std::string out(4 << 20, '\0');
  for (char& c : out) c = static_cast<char>(bytes.next());
  return out;
}

std::string nulInsideLines() {
  std::string out;
  for (int i = 0; i < 10000; ++i) {
    out += format("game (\n\tname g%05d", i) + std::string("\0junk\n", 6);
    out += std::string("\trom ( name r\0 size 9 crc 99999999 )\n", 37);
    out += std::string("\tdescription \"D\0\"\n", 18);
    out += std::string(")\0 closes\n\0)\n", 13);
  }
  return out;
}

std::string nulInsideLinesTwin() {
  std::string out;
  for (int i = 0; i < 10000; ++i)
    out += format("game (\n\tname g%05d\n\trom ( name r )\n\tdescription D\n)\n", i);
  return out;
}

std::string hugeLine() {
  return "game (\n\tname " + std::string(100 << 20, 'a') + "\n)\n";
}

std::string hugeLineTwin() {
  // The first piece of the long line is "\tname " and 1017 letters.
  return "game (\n\tname " + std::string(1017, 'a') + "\n)\n";
}

std::string romlessGames() {
  std::string out;
  for (int i = 0; i < 1000000; ++i) out += format("game (\n\tname g%07d\n)\n", i);
  return out;
}

std::string clonesOfOneParent() {
  std::string out =
      "game (\n\tname p\n\tdescription \"Parent\"\n"
      "\trom ( name p1 size 1 crc 00000001 )\n\trom ( name p2 size 1 crc 00000002 )\n"
      "\trom ( name p3 size 1 crc 00000003 )\n)\n";
  for (int i = 0; i < 1000; ++i)
    out += format("game (\n\tname c%04d\n\tcloneof p\n\tromof p\n", i) +
           "\trom ( name p1 merge p1 size 1 crc 00000001 )\n"
           "\trom ( name p2 merge p2 size 1 crc 00000002 )\n"
           "\trom ( name p3 merge p3 size 1 crc 00000003 )\n" +
           format("\trom ( name c%04d.1 size 1 crc ", i) + format("c%07d )\n)\n", i);
  return out;
}

std::string oneRomSetForAll() {
  std::string roms;
  for (int r = 0; r < 5; ++r) roms += format("\trom ( name s%d size 1 crc 0000000", r) + format("%d )\n", r);
  std::string out;
  for (int i = 0; i < 10000; ++i) out += format("game (\n\tname g%05d\n", i) + roms + ")\n";
  return out;
}

std::string crOnlyExample() {
  std::string text = readFile(sourcePath("examples/old.dat"));
  for (char& c : text)
    if (c == '\n') c = '\r';
  return text;
}

std::string crOnlyPieces() {
  return repeat(crPiece("rom ( name a size 1 crc 00000001 )") + crPiece(")"), 1000);
}

std::string utf16WithByteOrderMark() {
  std::string text = readFile(sourcePath("examples/old.dat"));
  std::string out = "\xFF\xFE";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

std::string endsInsideQuotedValue() {
  return "game (\n\tname a\n\trom ( name \"r1 size 1 crc 00000001 )\n)\n"
         "game (\n\tname b\n\tdescription \"never closed";
}

std::string endsInsideQuotedValueTwin() {
  return "game (\n\tname a\n\trom ( name \"r1 size 1 crc 00000001 )\" )\n)\n";
}

struct HostileCase {
  const char* name;  // also the test's name
  std::function<std::string()> listing;
  std::function<std::string()> twin;  // empty: the listing is compared with itself
  long games;                         // -1: whatever the text gives; kNoListing: refused
  long roms;
};

// Text that yields no game and opens no header block is no listing.
constexpr long kNoListing = -2;

std::string countsLine(const std::string& file, long games, long roms) {
  return "Loading " + file + "... " + std::to_string(games) + " games (" + std::to_string(roms) +
         " ROMs)\n";
}

const HostileCase kCases[] = {
    {"EmptyFile", [] { return std::string(); }, nullptr, kNoListing, 0},
    {"HighBitGarbageThenOneGame", highBitGarbageThenOneGame, [] { return kOneGame; }, 1, 1},
    {"RandomBytes", randomBytes, nullptr, -1, -1},
    {"NulBytesInsideLines", nulInsideLines, nulInsideLinesTwin, 10000, 10000},
    {"OneLineOf100MB", hugeLine, hugeLineTwin, 1, 0},
    {"OnlyClosingLines", [] { return repeat(")\n", 1000000); }, nullptr, 1000000, 0},
    {"MillionGamesWithoutRoms", romlessGames, nullptr, 1000000, 0},
    {"ThousandClonesOfOneParent", clonesOfOneParent, nullptr, 1001, 4003},
    {"EveryGameWithOneRomSet", oneRomSetForAll, nullptr, 10000, 50000},
    {"CrOnlyLineEndsShortFile", crOnlyExample, nullptr, kNoListing, 0},
    {"CrOnlyLineEndsPiecesOf1023Bytes", crOnlyPieces,
     [] { return repeat("rom ( name a size 1 crc 00000001 )\n)\n", 1000); }, 1000, 1000},
    {"Utf16WithByteOrderMark", utf16WithByteOrderMark, nullptr, 6, 9},
    {"EndsInsideQuotedValue", endsInsideQuotedValue, endsInsideQuotedValueTwin, 1, 1},
};

// gtest shows a case by its name.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileInput : public testing::TestWithParam<HostileCase> {};

}  // namespace

TEST_P(HostileInput, LoadsWithTheCountsItsTextGivesAndFindsNoDifferences) {
  const HostileCase& c = GetParam();
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/listing.dat", c.listing());
  std::string newFile = "listing.dat";
  if (c.twin) {
    newFile = "twin.dat";
    writeFile(dir + "/twin.dat", c.twin());
  }
  RunResult r = runRomdelta({"listing.dat", newFile}, dir);

  EXPECT_EQ(r.err, "");
  if (c.games == kNoListing) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + "Loading listing.dat...\nError reading listing.dat: not a listing\n");
    EXPECT_FALSE(fileExists(dir + "/romdelta.log"));
    return;
  }
  EXPECT_EQ(r.status, 0);
  if (c.games >= 0) {
    EXPECT_EQ(r.out, kBanner + countsLine("listing.dat", c.games, c.roms) +
                         countsLine(newFile, c.games, c.roms) + "\nNo differences found\n");
  } else {
    // Both loads of one file print the same counts.
    const std::string prefix = kBanner + "Loading listing.dat... ";
    ASSERT_EQ(r.out.compare(0, prefix.size(), prefix), 0) << r.out;
    const size_t lineEnd = r.out.find('\n', prefix.size());
    ASSERT_NE(lineEnd, std::string::npos);
    const std::string counts = r.out.substr(prefix.size(), lineEnd + 1 - prefix.size());
    EXPECT_EQ(r.out,
              prefix + counts + "Loading listing.dat... " + counts + "\nNo differences found\n");
  }
  EXPECT_TRUE(fileExists(dir + "/romdelta.log"));
  EXPECT_EQ(readFile(dir + "/romdelta.log"), "");
}

INSTANTIATE_TEST_SUITE_P(Listings, HostileInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

