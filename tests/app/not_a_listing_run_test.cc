// The built program on a file that is no listing: text that is not XML,
// yields no game and does not open a clrmamepro or emulator header block
// fails its load with "Error reading FILE: not a listing", the run ends
// with status 1 and the log that was there is left as it was. Everything
// that yields a game, and a header block or an XML listing without games,
// still loads.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

const std::string kPrevious = "an earlier report\n";
const std::string kOneGame = "game (\n\tname a\n\trom ( name a.bin size 1 crc 11111111 )\n)\n";

struct NoListingCase {
  const char* label;
  std::string text;
};

const NoListingCase kNoListings[] = {
    {"a README", "# Romdelta\n\nTells a collector what changed (see game ( below).\n"},
    {"a table of values", "name,crc\na.bin,11111111\nb.bin,22222222\n"},
    {"an empty file", ""},
    {"a byte-order mark and blank lines", "\xEF\xBB\xBF\r\n\n"},
    {"a game block that never closes", "game (\n\tname a\n\trom ( name a.bin size 1 crc 11111111 )\n"},
    {"a header word that opens no block", "clrmamepro name x\n"},
    {"a header word in other letters", "CLRMAMEPRO (\n\tname x\n"},
    {"a header block after another statement", "name x\nclrmamepro (\n"},
};

// The old file is refused before the new one is looked at; a refused new
// file follows the old file's counts.
TEST(NotAListing, RefusedWithItsOwnMessageAndNoLog) {
  for (const NoListingCase& c : kNoListings) {
    SCOPED_TRACE(c.label);
    ScopedTempDir dir;
    writeFile(dir.path + "/README.md", c.text);
    writeFile(dir.path + "/good.dat", kOneGame);
    writeFile(dir.path + "/romdelta.log", kPrevious);
    RunResult r = runRomdelta({"README.md", "README.md"}, dir.path);
    EXPECT_EQ(r.out, kBanner + "Loading README.md...\nError reading README.md: not a listing\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir.path + "/romdelta.log"), kPrevious);
    r = runRomdelta({"-m", "good.dat", "README.md"}, dir.path);
    EXPECT_EQ(r.out, kBanner + "Loading good.dat... 1 games (1 ROMs)\n"
                               "Loading README.md...\nError reading README.md: not a listing\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(dir.path + "/romdelta.log"), kPrevious);
  }
}

struct LoadsCase {
  const char* label;
  std::string text;
  const char* counts;
};

const LoadsCase kStillLoad[] = {
    {"a clrmamepro header on one line", "clrmamepro ( name \"Nintendo - NES\" )\n", "0 games (0 ROMs)"},
    {"an emulator header never closed, the parenthesis on the next line", "emulator\n(\n\tname x\n",
     "0 games (0 ROMs)"},
    {"a header word run into its parenthesis", "\xEF\xBB\xBF" "clrmamepro( name x )", "0 games (0 ROMs)"},
    {"a header block on its lines: its closing line counts as a game, as ever",
     "clrmamepro (\n\tname x\n)\n", "1 games (0 ROMs)"},
    {"a datafile with a header and no games",
     "<?xml version=\"1.0\"?>\n<datafile>\n\t<header><name>x</name></header>\n</datafile>\n",
     "0 games (0 ROMs)"},
    {"an empty MAME listing", "<mame build=\"0.1\"/>\n", "0 games (0 ROMs)"},
    {"junk before the first game", "some notes\n\n" + kOneGame, "1 games (1 ROMs)"},
    {"a closing line alone is a game", ")\n", "1 games (0 ROMs)"},
};

TEST(NotAListing, WhatYieldsAGameOrOpensAHeaderStillLoads) {
  for (const LoadsCase& c : kStillLoad) {
    SCOPED_TRACE(c.label);
    ScopedTempDir dir;
    writeFile(dir.path + "/a.dat", c.text);
    RunResult r = runRomdelta({"a.dat", "a.dat"}, dir.path);
    const std::string loading = std::string("Loading a.dat... ") + c.counts + "\n";
    EXPECT_EQ(r.out, kBanner + loading + loading + "\nNo differences found\n");
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
