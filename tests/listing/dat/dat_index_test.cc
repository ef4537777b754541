// What indexing settles after the last line: the game table in name order
// (stable), parent descriptions, the signature index in (unsigned
// signature, game position) order, the ROM index, and the three lookups,
// which return the first entry among equals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "listing/dat_text.h"

namespace {

// Feeds small listings written as text to parseListing and checks the tables it leaves in a Dat,
// either as a printed text or through the lookup functions. The signature index refers to games by
// position in the sorted table, so the printing helper resolves each position to a name and equal
// signatures can be told apart. The lookups are tried with values that are present, values just
// beside them and empty listings, where they must find nothing. Listings with many equal or many
// different keys cover what a handful of entries would not show.
std::string signatureIndexText(const Dat& dat) {
  std::string out;
  for (const SignatureEntry& e : dat.signatureIndex) {
    char line[96];
    std::snprintf(line, sizeof line, "%08x %s\n", e.signature,
                  std::string(dat.games[e.game].name).c_str());
    out += line;
  }
  return out;
}

// The descriptions number the games in file order, so the expected rows show where each went: the
// two "a" games stay 2 then 4, and "b" stays 1 then 3. A game without a parent line is printed as
// its own parent. The byte e9 sorts last, which needs an unsigned comparison, and the block
// without a name gives a game with an empty one, sorted first.
TEST(GameOrder, SortsByteWiseKeepingFileOrderForEqualNames) {
  const char* text =
      "name b\ndescription 1\n)\n"
      "name a\ndescription 2\n)\n"
      "name b\ndescription 3\n)\n"
      "name a\ndescription 4\n)\n"
      "name B\ndescription 5\n)\n"
      "name ab\ndescription 6\n)\n"
      "name 1\ndescription 7\n)\n"
      "name \xe9\ndescription 8\n)\n"
      "description 9\n)\n";
  EXPECT_EQ(parsedText(text),
            "9 games 0 roms\n"
            "|9||9|0+0\n"
            "1|7|1|7|0+0\n"
            "B|5|B|5|0+0\n"
            "a|2|a|2|0+0\n"
            "a|4|a|4|0+0\n"
            "ab|6|ab|6|0+0\n"
            "b|1|b|1|0+0\n"
            "b|3|b|3|0+0\n"
            "\\xe9|8|\\xe9|8|0+0\n");
}

// An unstable sort can leave a few equal names in order by luck; 40 of them make a change of order
// much more likely to show.
TEST(GameOrder, ManyEqualNamesKeepFileOrder) {
  // 60 games, every third named "other", the rest "same" with numbered
  // descriptions: the "same" games stay in file order behind "other".
  std::string text;
  std::string same;
  for (int i = 0; i < 60; ++i) {
    // Takes games 0, 3, 6 and so on, 20 in all. Game 0 is among them, so the first "same" game is
    // d01, which the lookup below must return.
    if (i % 3 == 0) {
      text += "name other\n)\n";
    } else {
      char description[8];
      std::snprintf(description, sizeof description, "d%02d", i);
      text += "name same\ndescription " + std::string(description) + "\n)\n";
      same += std::string(description) + " ";
    }
  }
  Dat dat;
  parseListing(dat, text);
  std::string order;
  for (const Game& g : dat.games)
    if (g.name == "same") order += std::string(g.description) + " ";
  EXPECT_EQ(order, same);
  // Stops the test on a null result, since the next line dereferences it.
  ASSERT_NE(findGameByName(dat, "same"), nullptr);
  EXPECT_EQ(findGameByName(dat, "same")->description, "d01");
}

// c1 stands before its parent p in the file and still gets its description, so parents are settled
// after all games are read. c2 takes the text of c1, its direct parent, and not of p. With two
// games named d, e gets the first one's text. A missing parent (orphan) and a parent without a
// description (r) both give an empty text.
TEST(ParentDescriptions, OwnParentsOrEmpty) {
  const char* text =
      "name c1\ncloneof p\ndescription \"Clone 1\"\n)\n"
      "name p\ndescription Parent\n)\n"
      "name c2\ncloneof c1\ndescription \"Clone 2\"\n)\n"
      "name orphan\ncloneof missing\ndescription Lost\n)\n"
      "name s\ncloneof s\ndescription Self\n)\n"
      "name d\ndescription first\n)\n"
      "name d\ndescription second\n)\n"
      "name e\ncloneof d\n)\n"
      "name q\n)\n"
      "name r\ncloneof q\ndescription R\n)\n";
  EXPECT_EQ(parsedText(text),
            "10 games 0 roms\n"
            "c1|Clone 1|p|Parent|0+0\n"
            "c2|Clone 2|c1|Clone 1|0+0\n"
            "d|first|d|first|0+0\n"
            "d|second|d|second|0+0\n"
            "e||d|first|0+0\n"
            "orphan|Lost|missing||0+0\n"
            "p|Parent|p|Parent|0+0\n"
            "q||q||0+0\n"
            "r|R|q||0+0\n"
            "s|Self|s|Self|0+0\n");
}

TEST(FindGameByName, ExactNamesOnly) {
  Dat empty;
  parseListing(empty, "");
  EXPECT_EQ(findGameByName(empty, "a"), nullptr);
  EXPECT_EQ(findGameByName(empty, ""), nullptr);

  Dat dat;
  // In name order this is Abd, ab, abc, abc, b, with the first abc being description 1.
  parseListing(dat,
               "name abc\ndescription 1\n)\nname b\n)\nname abc\ndescription 2\n)\n"
               "name Abd\n)\nname ab\n)\n");
  struct Lookup {
    const char* name;
    const char* found;  // description of the game found, or nullptr for none
  };
  // An empty string here means a game found without a description, which differs from nullptr for
  // no game. The misses include a beginning of a name ("a"), longer texts ("abcd", "abc "),
  // another case, and values before the first and after the last name.
  const Lookup lookups[] = {
      {"abc", "1"}, {"b", ""},        {"Abd", ""},       {"ab", ""},      {"a", nullptr},
      {"ABC", nullptr}, {"abcd", nullptr}, {"abc ", nullptr}, {"", nullptr}, {"c", nullptr},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.name);
    const Game* g = findGameByName(dat, l.name);
    if (!l.found) {
      EXPECT_EQ(g, nullptr);
    } else {
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->name, l.name);
      EXPECT_EQ(g->description, l.found);
    }
  }
}

TEST(SignatureIndex, UnsignedOrderThenGamePosition) {
  // Signatures: none 00000000, "abc" 352441c2, "123456789" cbf43926, and
  // "1234" + "56789" cbf43926 as well.
  Dat dat;
  // Game w lists 56789 before 1234 but is expected to have the signature of 1234 followed by
  // 56789, so the file's ROM order must not affect it.
  parseListing(dat,
               "name z\n)\n"
               "name y\nrom ( crc 123456789 )\n)\n"
               "name x\nrom ( crc abc )\n)\n"
               "name w\nrom ( crc 56789 )\nrom ( crc 1234 )\n)\n");
  // w precedes y because it comes first in the sorted table, although y is first in the file. As a
  // signed number cbf43926 would be negative and sort ahead of 00000000.
  EXPECT_EQ(signatureIndexText(dat), "00000000 z\n352441c2 x\ncbf43926 w\ncbf43926 y\n");
  ASSERT_NE(findGameBySignature(dat, 0xcbf43926), nullptr);
  EXPECT_EQ(findGameBySignature(dat, 0xcbf43926)->name, "w");
  ASSERT_NE(findGameBySignature(dat, 0), nullptr);
  EXPECT_EQ(findGameBySignature(dat, 0)->name, "z");
  ASSERT_NE(findGameBySignature(dat, 0x352441c2), nullptr);
  EXPECT_EQ(findGameBySignature(dat, 0x352441c2)->name, "x");
  // The misses fall between two entries, past the last one, and one above an existing signature.
  EXPECT_EQ(findGameBySignature(dat, 1), nullptr);
  EXPECT_EQ(findGameBySignature(dat, 0xffffffff), nullptr);
  EXPECT_EQ(findGameBySignature(dat, 0x352441c3), nullptr);

  Dat empty;
  // A ROM line outside a game must leave nothing to be found under signature 0, the value of a
  // game without ROMs.
  parseListing(empty, "rom ( crc 1 )\n");
  EXPECT_EQ(findGameBySignature(empty, 0), nullptr);
}

TEST(SignatureIndex, ManyEqualSignaturesInGamePosition) {
  // Games g00..g59 written in reverse; g<i> has no ROMs, "abc" or
  // "123456789" by i % 3. Equal signatures list their games by name.
  const char* crcs[] = {nullptr, "abc", "123456789"};
  std::string text;
  // Counting down puts file order opposite to name order, so entries left in file order would
  // fail. The two-digit numbers make byte order equal to numeric order.
  for (int i = 59; i >= 0; --i) {
    char block[80];
    if (crcs[i % 3])
      std::snprintf(block, sizeof block, "name g%02d\nrom ( crc %s )\n)\n", i, crcs[i % 3]);
    else
      std::snprintf(block, sizeof block, "name g%02d\n)\n", i);
    text += block;
  }
  const char* sigs[] = {"00000000", "352441c2", "cbf43926"};
  std::string expected;
  // Group 1, for example, expects g01, g04 and so on up to g58, 20 games with the same signature.
  for (int group = 0; group < 3; ++group)
    for (int i = group; i < 60; i += 3) {
      char line[32];
      std::snprintf(line, sizeof line, "%s g%02d\n", sigs[group], i);
      expected += line;
    }
  Dat dat;
  parseListing(dat, text);
  EXPECT_EQ(signatureIndexText(dat), expected);
  EXPECT_EQ(findGameBySignature(dat, 0)->name, "g00");
  EXPECT_EQ(findGameBySignature(dat, 0x352441c2)->name, "g01");
  EXPECT_EQ(findGameBySignature(dat, 0xcbf43926)->name, "g02");
}

// Covers texts that are equal, shorter, longer or in another case, without reading them as
// numbers. The last game is not closed, and its ROM must still be found.
TEST(HasRomCrc, WholeTextsByteWise) {
  Dat dat;
  parseListing(dat,
               "name g\n"
               "rom ( name a crc 0123abcd )\n"
               "rom ( name b crc ABCDEF01 )\n"
               "rom ( name c )\n"
               "rom ( name d crc 12345678 )\n"
               "rom ( name e crc 123456789a )\n"
               "rom ( name f crc 1234567 )\n"
               "rom ( name g crc \xe9\xe9 )\n"
               ")\n"
               "name neogeo\nrom ( crc 5ca1ab1e )\n)\n"
               "name open\nrom ( name h crc 77777777 )\n");
  struct Query {
    const char* crc;
    bool found;
  };
  // The empty text is found because ROM c has no CRC. "123456789" falls between the stored
  // "12345678" and "123456789a" and must match neither.
  const Query queries[] = {
      {"0123abcd", true},    {"0123ABCD", false},   {"ABCDEF01", true},
      {"abcdef01", false},   {"", true},            {"0123abc", false},
      {"0123abcd0", false},  {"12345678", true},    {"123456789", false},
      {"123456789a", true},  {"123456789b", false}, {"1234567", true},
      {"123456", false},     {"\xe9\xe9", true},    {"\xe9", false},
      {"5ca1ab1e", true},    {"77777777", true},    {"ffffffff", false},
      {"00000000", false},
  };
  for (const Query& q : queries) {
    // Escaped, because some queries are bytes that are not printable text.
    SCOPED_TRACE(escapedText(q.crc));
    EXPECT_EQ(hasRomCrc(dat.romIndex, q.crc), q.found);
  }

  Dat none;
  parseListing(none, "name g\nrom ( name a crc 1 )\n)\n");
  // Here the one ROM has a CRC, so no empty text is in the index.
  EXPECT_FALSE(hasRomCrc(none.romIndex, ""));
  Dat empty;
  parseListing(empty, "");
  EXPECT_FALSE(hasRomCrc(empty.romIndex, ""));
  EXPECT_FALSE(hasRomCrc(empty.romIndex, "1"));
}

TEST(HasRomCrc, FindsEveryRomOfALargeListing) {
  // 3000 ROMs over 100 games with CRC texts of the odd numbers in hex;
  // the even numbers between them are absent.
  std::string text;
  for (int game = 0; game < 100; ++game) {
    text += "name g" + std::to_string(game) + "\n";
    for (int i = 0; i < 30; ++i) {
      char line[48];
      // The unsigned product wraps at 32 bits. Multiplying by an odd constant keeps the 3000
      // values distinct and scatters them over the range, and doubling makes them even, so adding
      // 1 gives an odd number. ROM 0 gets 00000001 and ROM 1 gets 3c6ef363.
      std::snprintf(line, sizeof line, "rom ( crc %08x )\n", (game * 30 + i) * 2 * 2654435761u + 1);
      text += line;
    }
    text += ")\n";
  }
  Dat dat;
  parseListing(dat, text);
  // One index entry per ROM; a wrong size ends the test before the lookups.
  ASSERT_EQ(dat.romIndex.size(), 3000u);
  int wrong = 0;
  for (uint32_t n = 0; n < 3000; ++n) {
    char present[16], absent[16];
    std::snprintf(present, sizeof present, "%08x", n * 2 * 2654435761u + 1);
    std::snprintf(absent, sizeof absent, "%08x", n * 2 * 2654435761u);
    // Adds one for a stored text that is not found and one for an absent text that is, so a broken
    // index gives a single failure with a count instead of thousands.
    wrong += !hasRomCrc(dat.romIndex, present) + hasRomCrc(dat.romIndex, absent);
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
