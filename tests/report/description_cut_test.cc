// The description cut of game lines (41 bytes) and rebuild lines (56 bytes)
// never splits a UTF-8 character of a description that is valid UTF-8: a
// table puts a character of two, three and four bytes at each place across
// the cut of both widths and checks the line the report writes, through
// appendGameLine and writeRebuildList; descriptions that are not valid
// UTF-8 (a broken sequence before or after the cut, ISO-8859-1 text, a
// stray byte) are cut at the byte count as before. Expected texts are
// worked out by hand from the byte positions given in each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "report/report.h"
#include "report_test_helpers.h"

namespace {

using report_test::captureLog;
using report_test::headerLine;

constexpr const char kPound[] = "\xC2\xA3";           // U+00A3, two bytes
constexpr const char kEuro[] = "\xE2\x82\xAC";        // U+20AC, three bytes
constexpr const char kClef[] = "\xF0\x9D\x84\x9E";    // U+1D11E, four bytes
constexpr const char kTail[] = "15 jackpot (set 1)";  // ASCII after the character

std::string as(size_t count) { return std::string(count, 'a'); }

// The line of a description as the report writes it at the given width:
// a game line at 41, a rebuild line (own-set pass) at 56.
std::string lineAt(size_t width, const std::string& description) {
  const Game game{"g", description, "g", description};
  if (width == 41) {
    std::string line;
    appendGameLine(line, game);
    return line + "\n";
  }
  const std::vector<RebuildEntry> entries{{game.name, game.description, game.name}};
  const std::string log = captureLog([&](FILE* out) { writeRebuildList(out, "Rebuild", entries); });
  const std::string header = headerLine(35, "Rebuild", 35);
  if (log.size() < header.size() + 1 || log.compare(0, header.size(), header) != 0)
    return "<no rebuild section>" + log;
  return log.substr(header.size(), log.size() - header.size() - 1);
}

std::string expectedLine(size_t width, const std::string& shown) {
  return width == 41 ? shown + " [name: g]\n" : shown + " [rebuild g.zip]\n";
}

struct CutCase {
  size_t width;
  size_t before;          // ASCII bytes before the character
  const char* character;  // followed by kTail
  std::string shown;      // the description as the line shows it
};

TEST(DescriptionCut, CharacterAtEachByteOfTheCut) {
  const CutCase cases[] = {
      // Game lines, 41 bytes. A two-byte character at 39-40 ends at the
      // cut and stays; at 40-41 the cut falls after its first byte, so it
      // goes and 40 bytes are left; at 41-42 it lies past the cut.
      {41, 39, kPound, as(39) + kPound},
      {41, 40, kPound, as(40)},
      {41, 41, kPound, as(41)},
      // Three bytes: whole at 38-40; cut after one byte (at 40-42) or two
      // (at 39-41): the bytes before it are left.
      {41, 38, kEuro, as(38) + kEuro},
      {41, 39, kEuro, as(39)},
      {41, 40, kEuro, as(40)},
      {41, 41, kEuro, as(41)},
      // Four bytes: whole at 37-40; cut after one, two or three bytes.
      {41, 37, kClef, as(37) + kClef},
      {41, 38, kClef, as(38)},
      {41, 39, kClef, as(39)},
      {41, 40, kClef, as(40)},
      {41, 41, kClef, as(41)},
      // Rebuild lines, 56 bytes: the same places moved by 15.
      {56, 54, kPound, as(54) + kPound},
      {56, 55, kPound, as(55)},
      {56, 56, kPound, as(56)},
      {56, 53, kEuro, as(53) + kEuro},
      {56, 54, kEuro, as(54)},
      {56, 55, kEuro, as(55)},
      {56, 56, kEuro, as(56)},
      {56, 52, kClef, as(52) + kClef},
      {56, 53, kClef, as(53)},
      {56, 54, kClef, as(54)},
      {56, 55, kClef, as(55)},
      {56, 56, kClef, as(56)},
  };
  for (const CutCase& c : cases) {
    const std::string description = as(c.before) + c.character + kTail;
    SCOPED_TRACE("width " + std::to_string(c.width) + ", " + std::to_string(c.before) +
                 " bytes before a character of " +
                 std::to_string(std::string(c.character).size()));
    EXPECT_EQ(descriptionCutLength(description, c.width), c.shown.size());
    EXPECT_EQ(lineAt(c.width, description), expectedLine(c.width, c.shown));
  }
}

struct TextCase {
  const char* what;
  size_t width;
  std::string description;
  std::string shown;
};

TEST(DescriptionCut, WholeTextsAndTextsThatAreNotUtf8) {
  const TextCase cases[] = {
      {"valid UTF-8 of 41 bytes ending in a two-byte character is whole", 41,
       as(39) + kPound, as(39) + kPound},
      {"three-byte characters only: 16 of them are 48 bytes, 13 whole ones (39 bytes) fit in 41",
       41, "ストリートファイターツーダッシュ", "ストリートファイターツーダ"},
      {"the same in a rebuild line: 16 characters, a blank and 10 more are 79 bytes; the "
       "third after the blank is 55-57, so 18 whole characters (55 bytes) fit in 56",
       56, "ストリートファイターツーダッシュ ストリートファイター",
       "ストリートファイターツーダッシュ スト"},
      {"a broken sequence before the cut (E2 82 and no third byte): cut at the byte count", 41,
       std::string("Bad \xE2\x82 ") + as(33) + kPound + kTail,
       std::string("Bad \xE2\x82 ") + as(33) + "\xC2"},
      {"a stray byte after the cut makes the whole not UTF-8: cut at the byte count", 41,
       as(40) + kPound + "1\xFF", as(40) + "\xC2"},
      {"ISO-8859-1: u acute (FA) at 15, masculine ordinal (BA) at 41 after the 2 at 40", 41,
       "Campeonato de F\xFAtbol (Spain, 1991) (set 2\xBA)",
       "Campeonato de F\xFAtbol (Spain, 1991) (set 2"},
      {"ISO-8859-1 in a rebuild line: pound sign (A3) at 56", 56,
       as(50) + "stake \xA3" "15", as(50) + "stake "},
      {"a lone continuation byte at the cut in ASCII text", 41, as(41) + "\x80" "b", as(41)},
      {"a surrogate (ED A0 80) across the cut is not UTF-8: cut at the byte count", 41,
       as(39) + "\xED\xA0\x80" + kTail, as(39) + "\xED\xA0"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(descriptionCutLength(c.description, c.width), c.shown.size());
    EXPECT_EQ(lineAt(c.width, c.description), expectedLine(c.width, c.shown));
  }
}

TEST(DescriptionCut, ParentDescriptionOfARebuildLine) {
  // A merged ZIP's line shows its parent's description, cut by the same
  // rule: "Money Mummy Money (BWB) (MPU4) (20/25/30p stake
  // / " is 50 bytes, the first pound sign 50-51, "10/" 52-54 and the
  // second pound sign 55-56, which the cut at 56 would split: it goes, and
  // 55 bytes are shown.
  const std::string parent =
      "Money Mummy Money (BWB) (MPU4) (20/25/30p stake / \xC2\xA3" "10/\xC2\xA3" "15 jackpot)";
  const std::vector<RebuildEntry> entries{{"m4mmm", parent, "m4mmm"}};
  EXPECT_EQ(captureLog([&](FILE* out) { writeRebuildList(out, "Rebuild", entries); }),
            headerLine(35, "Rebuild", 35) +
                "Money Mummy Money (BWB) (MPU4) (20/25/30p stake / \xC2\xA3" "10/ [rebuild m4mmm.zip]\n"
                "\n");
}

}  // namespace
