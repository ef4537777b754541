// The listing reader on listing text: the lines of a game block, the steps
// applied in turn to the first token of a line, closing lines, blocks left
// open, and the ROM statement. Each case is a listing and the whole Dat
// expected from it, written out by hand (format in dat_text.h).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "listing/dat_text.h"

namespace {

// The two texts are views of string literals, so they own nothing and stay valid for the whole
// run. A view made from a literal stops at its first NUL, so a listing with a NUL inside it cannot
// be written as a case of this type.
struct ListingCase {
  const char* what;
  std::string_view text;
  // This is the exact output of showDat, down to the final line end. The count line comes first
  // and the games follow in name order, so their order here can differ from the order in the text.
  std::string_view dat;
};

// Takes a half-open range of pointers, so tables of different lengths can share it. Each case is
// parsed into a Dat of its own, and because EXPECT_EQ does not abort, a failing case does not keep
// the later ones from running.
void expectListings(const ListingCase* begin, const ListingCase* end) {
  for (const ListingCase* c = begin; c != end; ++c) {
    // The listing goes through escapedText because many cases differ only in CRs, tabs or blanks.
    // LF is escaped too, as \x0a, so the whole listing stands on one line of the trace.
    SCOPED_TRACE(std::string(c->what) + "\n" + escapedText(c->text));
    // parsedText puts a BREACHES block before the shown Dat when datBreaches reports anything, so
    // this one comparison also fails on a wrong signature or index that the expected text does not
    // spell out.
    EXPECT_EQ(parsedText(c->text), c->dat);
  }
}

// In the typical blocks, abc is read first, yet its parent description "Abc" comes from the later
// block abcx, so parents have to be resolved after the whole text is read. The run of abc is 0+2
// with 00aa00bb before 0123abcd, the reverse of file order, and the run of abcx starts at 2. A
// name statement also sets the parent name, which is why a cloneof before it is lost. A parent
// that no game is named after, such as p, keeps its name but leaves the parent description empty.
TEST(ListingReader, GameBlocks) {
  const ListingCase cases[] = {
      {"empty text", "", "0 games 0 roms\n"},
      {"blank lines and lines of CR and LF only", "\n\r\n \t \r\r\n\n\r", "0 games 0 roms\n"},
      {"lines without a recognised key", "game (\nyear 1990\nNAME x\nromof y\nclone of\n",
       "0 games 0 roms\n"},
      {"typical blocks",
       "game (\n"
       "\tname abc\n"
       "\tdescription \"Abc Deluxe\"\n"
       "\tyear 1982\n"
       "\tmanufacturer \"Abc Corp\"\n"
       "\tcloneof abcx\n"
       "\tromof abcx\n"
       "\trom ( name abc.1 size 4096 crc 0123abcd )\n"
       "\trom ( name abc.2 merge abcx.2 size 2048 crc 00aa00bb )\n"
       ")\n"
       "\n"
       "game (\n"
       "\tname abcx\n"
       "\tdescription \"Abc\"\n"
       "\trom ( name abcx.2 size 2048 crc 00aa00bb )\n"
       ")\n",
       "2 games 3 roms\n"
       "abc|Abc Deluxe|abcx|Abc|0+2\n"
       "  00aa00bb|abc.2|abcx.2|2048\n"
       "  0123abcd|abc.1||4096\n"
       "abcx|Abc|abcx|Abc|2+1\n"
       "  00aa00bb|abcx.2||2048\n"},
      {"CR LF line ends", "name abc\r\ndescription \"A b\"\r\nrom ( name a crc 1 )\r\n)\r\n",
       "1 games 1 roms\nabc|A b|abc|A b|0+1\n  1|a||\n"},
      {"last line without line end", "name a\n)", "1 games 0 roms\na||a||0+0\n"},
      {"games sorted by name, runs left where read",
       "name zeta\nrom ( name z crc 2 )\n)\nname alpha\nrom ( name a crc 1 )\n)\n",
       "2 games 2 roms\nalpha||alpha||1+1\n  1|a||\nzeta||zeta||0+1\n  2|z||\n"},
      {"statements before the name belong to the block",
       "rom ( name x crc 1 )\ndescription D\nname g\n)\n", "1 games 1 roms\ng|D|g|D|0+1\n  1|x||\n"},
      {"block left open at the end",
       "name a\n)\nname b\ndescription B\nrom ( name b.1 crc 22 size 1 )\n",
       "1 games 1 roms\na||a||0+0\n- 22|b.1||1\n"},
      {"no closing line at all", "name a\nrom ( name r crc 5 )\nrom ( name s )\n",
       "0 games 2 roms\n- 5|r||\n- |s||\n"},
      {"a game without a name is its own parent", "description lonely\nrom ( name r crc 1 )\n)\n",
       "1 games 1 roms\n|lonely||lonely|0+1\n  1|r||\n"},
      {"cloneof after name", "name x\ncloneof p\n)\n", "1 games 0 roms\nx||p||0+0\n"},
      {"cloneof before name", "cloneof p\nname x\n)\n", "1 games 0 roms\nx||x||0+0\n"},
      {"a second name replaces name and parent name", "name a\ncloneof p\nname b\n)\n",
       "1 games 0 roms\nb||b||0+0\n"},
      {"later statements overwrite earlier ones",
       "name x\ndescription one\ndescription two\ncloneof p\ncloneof q\n)\n",
       "1 games 0 roms\nx|two|q||0+0\n"},
      {"a name without a value", "name\ndescription d\n)\n", "1 games 0 roms\n|d||d|0+0\n"},
      {"quoted keys and values", "\"name\" \"a b\"\n\"description\" \"x  y\"\n\")\"\n",
       "1 games 0 roms\na b|x  y|a b|x  y|0+0\n"},
      {"keys are case-sensitive", "Name x\nDESCRIPTION y\nCloneOf z\nROM ( name r )\n)\n",
       "1 games 0 roms\n||||0+0\n"},
      {"unclosed quote keeps trailing blanks", "name x\ndescription \"Abc  \n)\n",
       "1 games 0 roms\nx|Abc  |x|Abc  |0+0\n"},
      {"a quote inside a bare value", "name ab\"cd\n)\n", "1 games 0 roms\nab\"cd||ab\"cd||0+0\n"},
      {"only the token behind the key is the value", "name \"ab\"cd\ndescription a b\n)\n",
       "1 games 0 roms\nab|a|ab|a|0+0\n"},
      {"a CR inside a line is an ordinary character", "name a\rb\n)\n",
       "1 games 0 roms\na\\rb||a\\rb||0+0\n"},
  };
  // The bounds come from the array itself, so a case added to the table runs without a count to
  // update.
  expectListings(std::begin(cases), std::end(cases));
}

// What counts is the first character of the token at hand once the earlier steps have run, not the
// first character of the line. For "name )x" the name step stores ")x" and leaves it as the token,
// which then closes the game. The description y therefore falls into a second, nameless game,
// shown first because the empty name sorts first. In "rom )" the ROM statement takes the whole
// line, so the block stays open and its ROM appears with "- ".
TEST(ListingReader, ClosingLines) {
  const ListingCase cases[] = {
      {"a closing line with more text closes once", "name a\n) extra ) text\nname b\n)\n",
       "2 games 0 roms\na||a||0+0\nb||b||0+0\n"},
      {"first character ) closes", "name a\n)abc\n", "1 games 0 roms\na||a||0+0\n"},
      {"indented closing line", "name a\n \t)\n", "1 games 0 roms\na||a||0+0\n"},
      {") later in the line does not close", "game ( )\nname a ( )\n",
       "0 games 0 roms\n"},
      {"closing lines without statements", ")\n)\n", "2 games 0 roms\n||||0+0\n||||0+0\n"},
      {"a ROM statement never closes", "name g\nrom )\n", "0 games 1 roms\n- |||\n"},
      {"a name starting with ) closes, what follows starts the next game",
       "name )x\ndescription y\n)\n", "2 games 0 roms\n|y||y|0+0\n)x||)x||0+0\n"},
      {"a description of ) closes", "name g\ndescription )\n", "1 games 0 roms\ng|)|g|)|0+0\n"},
      {"a parent starting with ) closes", "name g\ncloneof )p\n",
       "1 games 0 roms\ng||)p||0+0\n"},
  };
  expectListings(std::begin(cases), std::end(cases));
}

// The steps run in the order name, description, cloneof, rom, and a step that matches replaces the
// token with its value for the steps after it. "name description Foo" stores the name
// "description", which then matches the description step and stores Foo. "description name x"
// stores the description "name", but the name step is already past, so x is ignored. In "name rom"
// the value starts a ROM statement with nothing behind it, which still adds a ROM with four empty
// fields.
TEST(ListingReader, ValuesAreTestedByTheLaterSteps) {
  const ListingCase cases[] = {
      {"name value description", "name description Foo\n)\n",
       "1 games 0 roms\ndescription|Foo|description|Foo|0+0\n"},
      {"name value cloneof", "name cloneof p\n)\n", "1 games 0 roms\ncloneof||p||0+0\n"},
      {"description value cloneof", "name g\ndescription cloneof p\n)\n",
       "1 games 0 roms\ng|cloneof|p||0+0\n"},
      {"an earlier step is not tested again", "description name x\n)\n",
       "1 games 0 roms\n|name||name|0+0\n"},
      {"cloneof value name", "cloneof name x\n)\n", "1 games 0 roms\n||name||0+0\n"},
      {"a game named rom gets an empty ROM", "name rom\n)\n",
       "1 games 1 roms\nrom||rom||0+1\n  |||\n"},
      {"the name line of rom is read as a ROM statement", "name rom crc 1234 size 9\n)\n",
       "1 games 1 roms\nrom||rom||0+1\n  1234|||9\n"},
      {"description value rom", "description rom\n)\n",
       "1 games 1 roms\n|rom||rom|0+1\n  |||\n"},
      {"cloneof value rom", "cloneof rom name x\n)\n", "1 games 1 roms\n||rom||0+1\n  |x||\n"},
  };
  expectListings(std::begin(cases), std::end(cases));
}

// The line has no line end and the expected ROM no indent, since the test adds both.
struct RomCase {
  std::string_view line;
  std::string_view rom;  // crc|name|merge|size
};

// A closing parenthesis does not end the statement: in "rom ( name a ) crc 5" the CRC is still
// read. A second "rom (" on the same line adds no second ROM but goes on filling the first, so
// name b and size 2 overwrite a.1 and 10 while CRC 0 stays. In "rom ( size crc 1234 )" the size
// becomes "crc", and that same token then matches the crc key and takes 1234.
TEST(ListingReader, RomStatements) {
  const RomCase cases[] = {
      {"rom ( name abc.1 size 4096 crc 0123abcd )", "0123abcd|abc.1||4096"},
      {"rom ( crc 0123abcd merge m.1 size 4096 name abc.1 )", "0123abcd|abc.1|m.1|4096"},
      {"rom ( name abc.1 size 4096 )", "|abc.1||4096"},
      {"rom ( )", "|||"},
      {"rom", "|||"},
      {"rom (", "|||"},
      {"rom ( name a flags baddump size 1 crc 12345678 sha1 0123 )", "12345678|a||1"},
      {"rom ( name a size 1234567890 crc 1 )", "1|a||1234567890"},
      {"rom ( name a size \"123456789 )", "|a||123456789 )"},
      {"rom ( name a size 12345678 )", "|a||12345678"},
      // Without the opening parenthesis the name key is discarded and its
      // value is tested as a key.
      {"rom name a.1 size 5 crc 1234abcd )", "1234abcd|||5"},
      // A value read by a key's step is stored even when empty; the loop
      // ends at an empty token read in its last step.
      {"rom ( name f crc \"\" size 6 )", "|f||6"},
      {"rom ( name a \"\" size 5 )", "|a||"},
      {"rom ( name \"\" size 7 )", "|||7"},
      {"rom ( merge \"\" crc 3 )", "3|||"},
      {"rom ( \"\" name a )", "|||"},
      // name and merge values are emptied, size values are still tested
      // against crc, crc values against nothing.
      {"rom ( name merge m size 1 )", "|merge||1"},
      {"rom ( merge size 3 )", "||size|"},
      {"rom ( size crc 1234 )", "1234|||crc"},
      {"rom ( size name x )", "|||name"},
      {"rom ( crc name x size 2 )", "name|||2"},
      {"rom ( name a name b crc 1 crc 2 )", "2|b||"},
      {"rom ( name \"a b.bin\" merge \"c d\" size \"1 0\" crc \"00 01\" )", "00 01|a b.bin|c d|1 0"},
      {"rom ( name \"abc size 5", "|abc size 5||"},
      {"\"rom\" \"(\" \"name\" a )", "|a||"},
      {"rom ( name a ) crc 5", "5|a||"},
      {"rom ( name a.1 size 10 crc 0 ) rom ( name b size 2 )", "0|b||2"},
      {"rom ( name \"a\"size 4 )", "|a||4"},
      {"rom ( name ab\"cd size 1 )", "|ab\"cd||1"},
      {"rom\t(\tname\ta\tsize\t1\t)", "|a||1"},
      {"rom ( NAME a Size 1 CRC 2 Merge m )", "|||"},
      {"  rom ( name a )  ", "|a||"},
  };
  for (const RomCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The name line and the closing line put the ROM into the run of a finished game. Without the
    // closing line it would be shown as a leftover with "- " and the game would be missing.
    std::string text = "name g\n" + std::string(c.line) + "\n)\n";
    // The fixed head also checks that the statement yields exactly one ROM and leaves the name and
    // parent of the game alone.
    EXPECT_EQ(parsedText(text), "1 games 1 roms\ng||g||0+1\n  " + std::string(c.rom) + "\n");
  }
}

}  // namespace

namespace {

// Disk statements: a game's disks in disk order (name, then SHA1 in lower
// case), keys anywhere in the statement, other tokens passed over, and
// "disk" read only as a line's own first token.
TEST(ListingReader, DiskStatements) {
  // The count line covers games and ROMs but not disks, hence "0 roms" above games that list
  // disks. Among the three disks named d the empty SHA1 comes first, then aa, then BB. Plain byte
  // order would put BB before aa, as "B" is 0x42 and "a" is 0x61. Lower case serves the comparison
  // alone, and the SHA1 is shown as written. Unlike rom, the word disk as the value of name or
  // description starts no statement.
  const ListingCase cases[] = {
      {"disks beside ROMs, sorted by name, md5 passed over",
       "game (\n"
       "\tname g\n"
       "\trom ( name a.bin size 1 crc 11111111 )\n"
       "\tdisk ( name zeta md5 0123 sha1 ABCDEF )\n"
       "\tdisk ( name alpha merge palpha sha1 00ff )\n"
       ")\n",
       "1 games 1 roms\n"
       "g||g||0+1\n"
       "  11111111|a.bin||1\n"
       "  disk alpha|00ff|palpha\n"
       "  disk zeta|ABCDEF|\n"},
      {"an undumped disk has an empty SHA1; equal names by SHA1 in lower case",
       "name g\ndisk ( name d sha1 BB )\ndisk ( name d sha1 aa )\ndisk ( name d flags nodump )\n)\n",
       "1 games 0 roms\ng||g||0+0\n  disk d||\n  disk d|aa|\n  disk d|BB|\n"},
      {"quoted values, keys in any order",
       "name g\ndisk ( sha1 \"c d\" merge m name \"a b\" )\n)\n",
       "1 games 0 roms\ng||g||0+0\n  disk a b|c d|m\n"},
      {"two games: each its own run",
       "name b\ndisk ( name x sha1 1 )\n)\nname a\ndisk ( name y sha1 2 )\n)\n",
       "2 games 0 roms\na||a||0+0\n  disk y|2|\nb||b||0+0\n  disk x|1|\n"},
      {"a game named disk gets no disk", "name disk\ndescription disk\n)\n",
       "1 games 0 roms\ndisk|disk|disk|disk|0+0\n"},
      {"a disk of a block left open stays in the table", "name a\n)\nname b\ndisk ( name d sha1 9 )\n",
       "1 games 0 roms\na||a||0+0\n- disk d|9|\n"},
  };
  // datBreaches checks the disk index here as well. For the three disks named d it expects two
  // entries, because the undumped one has no SHA1.
  expectListings(std::begin(cases), std::end(cases));
}

}  // namespace
