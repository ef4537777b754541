// How the listing text is cut into lines: pieces of at most 1023 bytes that
// end after an LF, trailing CR and LF stripped, CR alone being an ordinary
// character, and a NUL byte ending the text of its piece while still
// counting toward the 1023 bytes.
#include <gtest/gtest.h>

#include <string>

#include "listing/dat_text.h"

namespace {

using namespace std::string_literals;

const std::string kDescKey = "description ";  // 12 characters

struct PieceCase {
  const char* what;
  std::string text;
  std::string dat;
};

// The Dat of one game abc, own parent, with this description and no ROMs.
std::string gameAbc(const std::string& description) {
  return "1 games 0 roms\nabc|" + description + "|abc|" + description + "|0+0\n";
}

TEST(ListingPieces, LongLinesArriveInPiecesOf1023Bytes) {
  const std::string x1011(1011, 'x');  // fills a 1023-byte piece behind kDescKey
  const std::string x1010(1010, 'x');
  const PieceCase cases[] = {
      {"1500 characters: the first 1023, then 477 read as a line of their own",
       kDescKey + x1011 + "name abc" + std::string(469, ' ') + "\n)\n", gameAbc(x1011)},
      {"1023 characters and LF: the characters, then an empty line",
       kDescKey + x1011 + "\nname abc\n)\n", gameAbc(x1011)},
      {"1022 characters and CR LF: the characters with CR stripped, then an empty line",
       kDescKey + x1010 + "\r\nname abc\n)\n", gameAbc(x1010)},
      {"1024 characters: the last one is a line of its own",
       "name abc\n" + kDescKey + x1011 + ")\n", gameAbc(x1011)},
      {"2055 characters: three pieces",
       kDescKey + x1011 + "name " + std::string(1018, 'y') + "cloneof p\n)\n",
       "1 games 0 roms\n" + std::string(1018, 'y') + "|" + x1011 + "|p||0+0\n"},
      {"a closing line that ends a long line", "name abc\n" + std::string(1023, ' ') + ")\n",
       gameAbc("")},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parsedText(c.text), c.dat);
  }
}

TEST(ListingPieces, OnlyLfEndsALine) {
  std::string crLines;
  for (int i = 0; i < 600; ++i) crLines += ")\r";
  const PieceCase cases[] = {
      // One physical line; its inner CRs belong to the tokens.
      {"CR-only line ends", "name abc\rdescription d\r)\r\n)\n",
       "1 games 0 roms\nabc\\rdescription||abc\\rdescription||0+0\n"},
      // 1200 bytes of ")\r": the first piece starts with ")" and closes; the
      // second starts at byte 1023, a CR, so its one token does not start with ")".
      {"a CR-only file is one long line cut into pieces", crLines, "1 games 0 roms\n||||0+0\n"},
      // Shifted by one byte: the first piece starts with "x", the second with ")".
      {"the cut falls on byte 1023", "x" + crLines, "1 games 0 roms\n||||0+0\n"},
      {"every trailing CR and LF is stripped", "name abc\r\r\r\n\r\r\n)\r\n", gameAbc("")},
      {"LF CR: the CR starts the next line", "name abc\n\r)\n", "0 games 0 roms\n"},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parsedText(c.text), c.dat);
  }
}

TEST(ListingPieces, NulEndsTheTextOfItsPiece) {
  const std::string x1000(1000, 'x');
  const PieceCase cases[] = {
      {"NUL inside a value", "name abc\0def\n)\n"s, gameAbc("")},
      {"CR before NUL is stripped", "name abc\r\0junk\n)\n"s, gameAbc("")},
      {"NUL at the start hides a closing line", "name abc\n\0)\n)\n"s, gameAbc("")},
      {"NUL inside a ROM statement", "name abc\nrom ( name a\0 size 5 )\n)\n"s,
       "1 games 1 roms\nabc||abc||0+1\n  |a||\n"},
      // 12 + 1000 + NUL + 10 bytes fill the piece; the ")" behind them is
      // the next piece and closes the game.
      {"NUL counts toward the 1023 bytes",
       "name abc\n" + kDescKey + x1000 + "\0"s + std::string(10, 'z') + ")\n", gameAbc(x1000)},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(parsedText(c.text), c.dat);
  }
}

}  // namespace
