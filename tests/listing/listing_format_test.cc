// Telling a listing's format by its first bytes, UTF-16 included, and
// reading UTF-16 listinfo text as its UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "listing/listing_format.h"
#include "input/utf16_text.h"
#include "memory_file.h"

namespace {

// Checks the format detection from two sides and the UTF-16 conversion on its own. Every row of
// the table runs through readListingStart on an open FILE and through listingFormatOf on the same
// bytes in memory, so both have to agree on it. Only the FILE test also looks at how many bytes
// were taken. The conversion test uses a table of its own and derives the big-endian input from
// the little-endian one.
struct FormatCase {
  // Becomes the last part of the gtest test name, so it has to be unique in the table and free of
  // blanks and punctuation.
  const char* name;
  // Bytes with a NUL need the constructor with a length, since a plain literal would end at the
  // first NUL.
  std::string bytes;
  ListingFormat format;
  size_t taken;  // bytes read to decide
};

// The counts follow from the bytes: a UTF-8 mark (3), blank, CR and LF (3) and "[EMULATOR]" (10)
// make 16. "[RESOURCESX]" is given up at byte 11, where the longest known name would have its
// closing bracket.
const FormatCase kFormatCases[] = {
    {"Empty", "", ListingFormat::kListinfo, 0},
    {"Listinfo", "game (", ListingFormat::kListinfo, 1},
    {"XmlAtOnce", "<?xml", ListingFormat::kXml, 2},
    {"XmlOnlyALessThan", "<", ListingFormat::kXml, 1},
    {"XmlAfterBlanks", " \t\r\n<mame>", ListingFormat::kXml, 5},
    {"XmlAfterUtf8Mark", "\xEF\xBB\xBF\n<mame>", ListingFormat::kXml, 5},
    {"BrokenUtf8Mark", "\xEF\xBB<mame>", ListingFormat::kListinfo, 3},
    {"Utf16LEMarkThenXml", std::string("\xFF\xFE<\0?\0", 6), ListingFormat::kXml, 4},
    {"Utf16LEMarkBlanksThenXml", std::string("\xFF\xFE \0\n\0<\0", 8), ListingFormat::kXml, 8},
    {"Utf16LEMarkThenText", std::string("\xFF\xFEg\0a\0", 6), ListingFormat::kListinfoUtf16LE, 4},
    {"Utf16LEMarkOnly", "\xFF\xFE", ListingFormat::kListinfoUtf16LE, 2},
    {"Utf16BEMarkThenXml", std::string("\xFE\xFF\0<\0?", 6), ListingFormat::kXml, 4},
    {"Utf16BEMarkThenText", std::string("\xFE\xFF\0\n\0g", 6), ListingFormat::kListinfoUtf16BE, 6},
    {"Utf16LEWithoutMark", std::string("<\0m\0", 4), ListingFormat::kXml, 2},
    {"Utf16BEWithoutMark", std::string("\0<\0m", 4), ListingFormat::kXml, 2},
    {"NulThenText", std::string("\0game", 5), ListingFormat::kListinfo, 2},
    {"LoneFF", "\xFF", ListingFormat::kListinfo, 1},
    {"FFThenText", "\xFFgame", ListingFormat::kListinfo, 2},
    {"RomCenterCredits", "[CREDITS]\r\nauthor=x", ListingFormat::kRomCenter, 9},
    {"RomCenterAnyCase", "[Dat]\n", ListingFormat::kRomCenter, 5},
    {"RomCenterLongestName", "[RESOURCES]\n", ListingFormat::kRomCenter, 11},
    {"RomCenterAfterMarkAndBlanks", "\xEF\xBB\xBF \r\n[EMULATOR]\n", ListingFormat::kRomCenter, 16},
    {"RomCenterGamesFirst", "[GAMES]", ListingFormat::kRomCenter, 7},
    {"RomCenterDisks", "[disks]", ListingFormat::kRomCenter, 7},
    {"BracketOfAnotherSection", "[General]\nx=1", ListingFormat::kListinfo, 9},
    {"BracketCutShort", "[CREDITS", ListingFormat::kListinfo, 8},
    {"BracketNameTooLong", "[RESOURCESX]", ListingFormat::kListinfo, 11},
    {"BracketLineEnds", "[DAT\n]", ListingFormat::kListinfo, 5},
    {"BracketAfterText", "game [DAT]", ListingFormat::kListinfo, 1},
};

class ListingFormatOf : public testing::TestWithParam<FormatCase> {};

// gtest finds this through the namespace of FormatCase, so it has to stay there; without it a
// failure shows the struct as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(ListingFormatOf, FirstBytesDecideAndAreKept) {
  const FormatCase& c = GetParam();
  // Declared before the FILE is opened and alive until after fclose.
  std::string bytes = c.bytes;
  FILE* f = openReading(bytes);
  ASSERT_NE(f, nullptr);
  std::string start;
  EXPECT_EQ(readListingStart(f, start), c.format);
  EXPECT_EQ(start, c.bytes.substr(0, c.taken));
  std::fclose(f);
}

// Bytes held in memory (a decompressed listing) are told the same way.
TEST_P(ListingFormatOf, TheSameInMemory) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(listingFormatOf(c.bytes), c.format);
}

INSTANTIATE_TEST_SUITE_P(Starts, ListingFormatOf, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Utf16Text, BecomesTheSameTextInUtf8) {
  struct Case {
    const char* name;
    std::string littleEndian;  // the big-endian case swaps each pair
    std::string utf8;
  };
  // The pair D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 in hex, four bytes in UTF-8. A
  // surrogate without its partner, or an odd last byte, becomes EF BF BD, and the unit behind a
  // lone surrogate is still read.
  const Case cases[] = {
      {"Ascii", std::string("n\0a\0m\0e\0", 8), "name"},
      {"TwoByteCharacter", std::string("\xE9\0", 2), "\xC3\xA9"},
      {"ThreeByteCharacter", std::string("\xAC\x20", 2), "\xE2\x82\xAC"},
      {"SurrogatePair", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
      {"LoneHighSurrogate", std::string("\x3D\xD8" "a\0", 4), "\xEF\xBF\xBD" "a"},
      {"HighSurrogateAtTheEnd", std::string("a\0\x3D\xD8", 4), "a\xEF\xBF\xBD"},
      {"LoneLowSurrogate", std::string("\x00\xDE" "a\0", 4), "\xEF\xBF\xBD" "a"},
      {"TwoHighSurrogates", std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6),
       "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"OddLastByte", std::string("a\0b", 3), "a\xEF\xBF\xBD"},
      {"NulUnit", std::string("a\0\0\0b\0", 6), std::string("a\0b", 3)},
      {"Empty", "", ""},
  };
  for (const Case& c : cases) {
    for (bool bigEndian : {false, true}) {
      std::string bytes = c.littleEndian;
      // An odd last byte has no partner and stays in place, so that case ends in half a unit in
      // both orders.
      if (bigEndian)
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
      std::unique_ptr<char[]> text;
      size_t size = 0;
      ASSERT_TRUE(utf16ToUtf8(bytes, bigEndian, text, size));
      // Built with the size because the NulUnit result has a NUL inside.
      EXPECT_EQ(std::string(text.get(), size), c.utf8) << c.name << (bigEndian ? " BE" : " LE");
    }
  }
}
