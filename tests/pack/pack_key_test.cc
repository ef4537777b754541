// Listing keys: which bracketed groups count as a date or a version, the
// blanks that go with them, the shared top folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_key.h"

namespace {

// Runs handwritten paths through pathKey and compares each result with the key written beside it,
// then checks the number sharedTopFolder returns for small lists of paths. No row or call depends
// on another, so cases can be added or reordered freely.
struct KeyCase {
  const char* path;
  const char* key;
};

// A removed group takes neighbouring blanks along but leaves one between words: "Arcade (v1)
// (2020-01-01) Extra.dat" becomes "Arcade Extra.dat". The near misses pin the limits: a group that
// never closes keeps the whole name, "(2a)" is no count although its date still goes, and a year
// in a folder's name stays because only the file name is stripped.
const KeyCase kKeys[] = {
    {"Nintendo - NES (20210823-014702).dat", "Nintendo - NES.dat"},
    {"Sharp - X68000 (v1.0.0.03).dat", "Sharp - X68000.dat"},
    {"Atari - ST (TOSEC-v2021-07-25_CM).dat", "Atari - ST.dat"},
    {"Sega - Saturn (2023-06-12 12-34-56).xml", "Sega - Saturn.xml"},
    {"MAME [0.251].dat", "MAME.dat"},
    {"MAME (1999).dat", "MAME.dat"},
    {"(20210101) Arcade.dat", "Arcade.dat"},
    {"Arcade (v1) (2020-01-01) Extra.dat", "Arcade Extra.dat"},
    {"dats/light/Game Gear (20221231).dat", "dats/light/Game Gear.dat"},
    // A count of digits alone right before a date goes with it.
    {"Sony - PlayStation - Datfile (894) (2023-02-27 16-08-28).dat", "Sony - PlayStation - Datfile.dat"},
    {"Redump/Sega - Saturn - Datfile (1) [2023-03-05].dat", "Redump/Sega - Saturn - Datfile.dat"},
    {"Datfile (12)(20230305).dat", "Datfile.dat"},
    {"(894) (2023-02-27) Arcade.dat", "Arcade.dat"},
    // Groups that are no date or version stay.
    {"Nintendo - NES (USA).dat", "Nintendo - NES (USA).dat"},
    {"Game (Disc 1).dat", "Game (Disc 1).dat"},
    {"Panasonic (3DO).dat", "Panasonic (3DO).dat"},
    {"Copy (1).dat", "Copy (1).dat"},
    {"Compilation (2).dat", "Compilation (2).dat"},
    {"Set (2) (USA).dat", "Set (2) (USA).dat"},
    {"Set (2) (v1.0).dat", "Set (2).dat"},
    {"Set (2) (2023-01-01 (2).dat", "Set (2) (2023-01-01 (2).dat"},
    {"Set (2) x (2023-01-01).dat", "Set (2) x.dat"},
    {"Set (2a) (2023-01-01).dat", "Set (2a).dat"},
    {"FinalBurn Neo (ClrMame Pro XML, MSX 1 Games only).dat",
     "FinalBurn Neo (ClrMame Pro XML, MSX 1 Games only).dat"},
    {"Odd (2021-).dat", "Odd (2021-).dat"},
    {"Odd (2021_).dat", "Odd (2021_).dat"},
    {"Open (2021.dat", "Open (2021.dat"},
    {"Folder (2020)/File.dat", "Folder (2020)/File.dat"},
};

TEST(PackKey, DatesAndVersionsLeaveTheFileName) {
  // The path is printed on a mismatch because every row fails at this same source line.
  for (const KeyCase& c : kKeys) EXPECT_EQ(pathKey(c.path), c.key) << c.path;
}

TEST(PackKey, SharedTopFolder) {
  using Paths = std::vector<std::string_view>;
  // The 5 is the length of "hash/" with its slash, and 0 means that no folder is shared.
  EXPECT_EQ(sharedTopFolder(Paths{"hash/a.xml", "hash/b/c.xml"}), 5u);
  EXPECT_EQ(sharedTopFolder(Paths{"hash/a.xml", "other/b.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{"hash/a.xml", "a.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{"a.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{"dats/light/a.xml"}), 5u);  // one folder only
  // Folder names must match whole: "hash" begins "hashes", yet nothing is shared.
  EXPECT_EQ(sharedTopFolder(Paths{"hashes/a.xml", "hash/b.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{}), 0u);
}

}  // namespace
