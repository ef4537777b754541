// The RomCenter DAT reader on small texts: what it builds (games from runs
// of lines, parents, ROMs, disks, the three separators and the
// Windows-1252 text), the lines it passes over, and every error with its
// line. The Dats are shown with dat_text.h (games in name order).
#include <gtest/gtest.h>

#include <string>

#include "listing/dat_text.h"
#include "listing/romcenter/romcenter_reader.h"

namespace {

// One game line: the nine fields, each followed by the separator.
std::string lineOf(const std::string& sep, const std::vector<std::string>& fields) {
  // The separator goes in front as well as after each field, so nine fields give ten separators. A
  // case that must start with text or miss a separator can't use this helper as it stands and cuts
  // or joins strings instead.
  std::string out = sep;
  for (const std::string& f : fields) out += f + sep;
  // The line ends with CRLF, two bytes that the error cases rely on when they trim the end of a
  // good line.
  return out + "\r\n";
}

// U+00AC as UTF-8. The same sign in Windows-1252 is the single byte 0xAC, which some cases pass to
// lineOf instead. This constant must stay above kLoads, kGood and kErrors: they are built at
// program start in the order they are written, and all of them use it.
const std::string kUtf8 = "\xC2\xAC";
const std::string kHeader = "[CREDITS]\r\nauthor=a\r\n[DAT]\r\nversion=2.50\r\n[EMULATOR]\r\nrefname=x\r\n";

struct Loaded {
  int status = 0;
  RomCenterError error;
  // Stays empty when the reader fails.
  std::string shown;  // the Dat, when it loaded
};

// Runs the reader once and keeps only what the tests compare. The Dat is turned into text before
// it is freed, so the result doesn't depend on it.
Loaded load(const std::string& text) {
  Dat dat;
  Loaded out;
  // Pointer and size are passed, not a C string, so that a NUL byte inside the text reaches the
  // reader and the bytes after it still count.
  out.status = readRomCenter(dat, text.data(), text.size(), out.error);
  if (out.status == 0) {
    out.shown = showDat(dat);
    // A non-fatal check on purpose: gtest's ASSERT macros need a function returning void, and an
    // early return would skip freeDat. The empty string means no breach was found.
    EXPECT_EQ(datBreaches(dat), "");
  }
  // Reached after a failed read too.
  freeDat(dat);
  return out;
}

struct LoadCase {
  const char* what;
  std::string text;
  // The whole text that showDat must give, compared byte for byte.
  std::string shown;
};

// A game row ends in "first+count", the place of its ROM run in file order. In the first case bx
// has 0+2 and its clone bxj 2+1. Rows are sorted by game name, so the numbers also show the file
// order: in the case of a name met again, the rows a, a, b carry 0, 2 and 1. Inside a run the ROMs
// are sorted as well: b2 is written first but shown after b1. CRCs come out in lower case, while
// sizes keep their spelling, as 0x10 does.
const LoadCase kLoads[] = {
    {"one game of two lines, a clone after it, the ROMs in ROM order",
     kHeader + "[GAMES]\r\n" + lineOf(kUtf8, {"bx", "Blaster", "bx", "Blaster", "b2", "0000BBBB", "16", "", ""}) +
         lineOf(kUtf8, {"bx", "Blaster", "bx", "Blaster", "b1", "0000AAAA", "0x10", "", ""}) +
         lineOf(kUtf8, {"bx", "Blaster", "bxj", "Blaster (J)", "b1", "0000aaaa", "16", "bx", "b1"}),
     "2 games 3 roms\n"
     "bx|Blaster|bx|Blaster|0+2\n  0000aaaa|b1||0x10\n  0000bbbb|b2||16\n"
     "bxj|Blaster (J)|bx|Blaster|2+1\n  0000aaaa|b1|b1|16\n"},
    {"a parent name equal to the game's, or empty, makes no clone; the romof field is not read",
     "[GAMES]\n" + lineOf(kUtf8, {"a", "", "a", "A", "r", "1", "1", "z", ""}) +
         lineOf(kUtf8, {"", "", "b", "B", "r", "2", "1", "z", ""}),
     "2 games 2 roms\na|A|a|A|0+1\n  1|r||1\nb|B|b|B|1+1\n  2|r||1\n"},
    {"a line of empty ROM fields is a game without ROMs; an empty CRC is an undumped ROM",
     "[GAMES]\n" + lineOf(kUtf8, {"m", "M", "m", "M", "", "", "", "", ""}) +
         lineOf(kUtf8, {"n", "N", "n", "N", "nv", "", "128", "", ""}),
     "2 games 1 roms\nm|M|m|M|0+0\nn|N|n|N|0+1\n  |nv||128\n"},
    {"a game name met again after another game is a second game",
     "[GAMES]\n" + lineOf(kUtf8, {"a", "", "a", "A", "1", "1", "1", "", ""}) +
         lineOf(kUtf8, {"b", "", "b", "B", "2", "2", "1", "", ""}) +
         lineOf(kUtf8, {"a", "", "a", "A2", "3", "3", "1", "", ""}),
     "3 games 3 roms\na|A|a|A|0+1\n  1|1||1\na|A2|a|A2|2+1\n  3|3||1\nb|B|b|B|1+1\n  2|2||1\n"},
    {"[RESOURCES] lines are games; blank lines, comments, blanks around lines and LF line ends",
     "\xEF\xBB\xBF[GAMES]\n\n; a comment \xC2\xAC\n  " + kUtf8 + "g" + kUtf8 + kUtf8 + "g" + kUtf8 + "G" + kUtf8 +
         "r" + kUtf8 + "1" + kUtf8 + "1" + kUtf8 + kUtf8 + kUtf8 + " \t\n \t\r\n[Resources]\n" +
         lineOf(kUtf8, {"bios", "", "bios", "Bios", "b", "2", "1", "", ""}),
     "2 games 2 roms\nbios|Bios|bios|Bios|1+1\n  2|b||1\ng|G|g|G|0+1\n  1|r||1\n"},
    {"header sections, unknown sections and text before any section are passed over",
     "; made by hand\n" + kHeader + "comment=" + kUtf8 + "x" + kUtf8 + "\n[OTHER]\n" + kUtf8 + "a" + kUtf8 + "\n[GAMES]\n" +
         lineOf(kUtf8, {"g", "", "g", "G", "r", "1", "1", "", ""}) + "[NOTES]\n" + kUtf8 + "x\n",
     "1 games 1 roms\ng|G|g|G|0+1\n  1|r||1\n"},
    {"an empty [GAMES] section loads no game", kHeader + "[GAMES]\r\n", "0 games 0 roms\n"},
    {"[GAMES] as the last line, without its line end", "[DAT]\nversion=1\n[GAMES]", "0 games 0 roms\n"},
    {"the last line without its line end",
     "[GAMES]\n" + kUtf8 + "g" + kUtf8 + kUtf8 + "g" + kUtf8 + kUtf8 + "r" + kUtf8 + "1" + kUtf8 + kUtf8 + kUtf8 + kUtf8,
     "1 games 1 roms\ng||g||0+1\n  1|r||\n"},
    {"in UTF-8 an \xC3\xAC (C3 AC) is no separator",
     "[GAMES]\n" + lineOf(kUtf8, {"g", "", "g", "Ch\xC3\xAC", "r\xC3\xAC", "1", "1", "", ""}),
     "1 games 1 roms\ng|Ch\\xc3\\xac|g|Ch\\xc3\\xac|0+1\n  1|r\\xc3\\xac||1\n"},
    {"U+FFFD as the separator: the text stays as it is",
     "[GAMES]\n" + lineOf("\xEF\xBF\xBD", {"g", "", "g", "Caf\xC3\xA9 \xEF\xBF", "r\xC2\xBF\xBD", "ABCDEF12", "1", "", ""}),
     "1 games 1 roms\ng|Caf\\xc3\\xa9 \\xef\\xbf|g|Caf\\xc3\\xa9 \\xef\\xbf|0+1\n  abcdef12|r\\xc2\\xbf\\xbd||1\n"},
    {"0xAC as the separator: Windows-1252 text becomes UTF-8, the unassigned bytes their own code points",
     "[GAMES]\n" + lineOf("\xAC", {"caf\xE9", "P\x80", "caf\xE9j", "Caf\xE9 \x80\x99\x97\x81\xFF", "r\xE9",
                                   "ABCDEF12", "1", "", "r\xE9"}) +
         lineOf("\xAC", {"caf\xE9", "P\x80", "caf\xE9", "P\x80", "r\xE9", "abcdef12", "1", "", ""}),
     "2 games 2 roms\n"
     "caf\\xc3\\xa9|P\\xe2\\x82\\xac|caf\\xc3\\xa9|P\\xe2\\x82\\xac|1+1\n  abcdef12|r\\xc3\\xa9||1\n"
     "caf\\xc3\\xa9j|Caf\\xc3\\xa9 \\xe2\\x82\\xac\\xe2\\x84\\xa2\\xe2\\x80\\x94\\xc2\\x81\\xc3\\xbf|caf\\xc3\\xa9|"
     "P\\xe2\\x82\\xac|0+1\n  abcdef12|r\\xc3\\xa9|r\\xc3\\xa9|1\n"},
    {"[DISKS]: each disk goes to the first game of its name, one run per game; a disk of no game makes one",
     "[GAMES]\n" + lineOf(kUtf8, {"h", "", "h", "H", "r", "1", "1", "", ""}) +
         lineOf(kUtf8, {"x", "", "x", "X", "r", "2", "1", "", ""}) +
         lineOf(kUtf8, {"h", "", "h", "H2", "r", "1", "1", "", ""}) + "[DISKS]\n" +
         lineOf(kUtf8, {"h", "", "h", "H", "zz", "BBBB", "", "", ""}) +
         lineOf(kUtf8, {"d", "", "d", "Disk only", "dd", "CCCC", "", "", ""}) +
         lineOf(kUtf8, {"h", "", "h", "H", "aa", "AAAA", "", "", "aa"}) +
         lineOf(kUtf8, {"h", "", "hc", "Hc", "aa", "", "", "h", "aa"}),
     "5 games 3 roms\n"
     "d|Disk only|d|Disk only|3+0\n  disk dd|cccc|\n"
     "h|H|h|H|0+1\n  1|r||1\n  disk aa|aaaa|aa\n  disk zz|bbbb|\n"
     "h|H2|h|H2|2+1\n  1|r||1\n"
     "hc|Hc|h|H|3+0\n  disk aa||aa\n"
     "x|X|x|X|1+1\n  2|r||1\n"},
    {"a line of a million bytes",
     "[GAMES]\n" + lineOf(kUtf8, {"g", "", "g", std::string(1 << 20, 'd'), "r", "1", "1", "", ""}),
     "1 games 1 roms\ng|" + std::string(1 << 20, 'd') + "|g|" + std::string(1 << 20, 'd') + "|0+1\n  1|r||1\n"},
};

TEST(RomCenterReader, Loads) {
  for (const LoadCase& c : kLoads) {
    SCOPED_TRACE(c.what);
    const Loaded l = load(c.text);
    // Fatal, so the first case that doesn't load ends the whole test. The message names the line
    // and the error, and the trace above names the case.
    ASSERT_EQ(l.status, 0) << "line " << l.error.line << ": " << l.error.message;
    EXPECT_EQ(l.shown, c.shown);
  }
}

struct ErrorCase {
  const char* what;
  std::string text;
  long line;
  const char* message;
};

// 28 bytes: ten separators of two bytes, six one-letter fields and the CRLF. The cuts in kErrors
// are offsets into it, so a change here moves them. The first 14 bytes end just after the "r", and
// the first 5 are separator, "g", separator.
const std::string kGood = lineOf(kUtf8, {"g", "", "g", "G", "r", "1", "1", "", ""});

const ErrorCase kErrors[] = {
    {"cut short inside a game line", "[GAMES]\n" + kGood + kGood.substr(0, 14), 3, kRomCenterFieldCount},
    {"eight fields", "[GAMES]\n" + kGood + "\xC2\xAC" "a\xC2\xAC" "b\xC2\xAC" "c\xC2\xAC" "d\xC2\xAC" "e\xC2\xAC" "f\xC2\xAC" "g\xC2\xAC" "h\xC2\xAC\n", 3,
     kRomCenterFieldCount},
    {"ten fields", "[GAMES]\n" + lineOf(kUtf8, {"g", "", "g", "G", "r", "1", "1", "", "", "x"}), 2,
     kRomCenterFieldCount},
    {"text after the last separator", "[GAMES]\n" + kGood.substr(0, kGood.size() - 2) + "x\n", 2,
     kRomCenterFieldCount},
    {"a first game line without a separator", kHeader + "[GAMES]\ng,G,r\n", 8, kRomCenterNoSeparator},
    {"a later line with another separator", "[GAMES]\n" + kGood + lineOf("\xAC", {"g", "", "g", "G", "r", "1", "1", "", ""}),
     3, kRomCenterNoSeparator},
    {"a later line beginning with text", "[GAMES]\n" + kGood + "x" + kGood, 3, kRomCenterNoSeparator},
    {"a NUL byte in a game line", "[GAMES]\n" + kGood + kGood.substr(0, 5) + std::string(1, '\0') + kGood.substr(5), 3,
     kRomCenterNulByte},
    {"a NUL byte in the header", "[CREDITS]\nauthor=a" + std::string(1, '\0') + "\n[GAMES]\n", 2, kRomCenterNulByte},
    {"cut short in the header", "[CREDITS]\r\nauthor=a\r\n[DAT]\r\nver", 4, kRomCenterNoGames},
    {"only header sections", kHeader, 6, kRomCenterNoGames},
};

TEST(RomCenterReader, ErrorsNameTheirLine) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.what);
    const Loaded l = load(c.text);
    // These checks are non-fatal, so every case runs and a wrong line doesn't hide a wrong
    // message.
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.error.line, c.line);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(l.error.message, c.message);
  }
}

}  // namespace
