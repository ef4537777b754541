// Listing keys: which bracketed groups count as a date or a version, the
// blanks that go with them, the shared top folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_key.h"

namespace {

struct KeyCase {
  const char* path;
  const char* key;
};

// A bare number counts only if it looks like a year: (1999) goes, (1) stays. A date left open by a
// trailing "-" or "_" stays, as does a group without its closing bracket. Where two groups stand
// side by side both go and a single blank remains, "Arcade Extra.dat". Folder names are left
// alone, even "Folder (2020)".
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
    // Groups that are no date or version stay.
    {"Nintendo - NES (USA).dat", "Nintendo - NES (USA).dat"},
    {"Game (Disc 1).dat", "Game (Disc 1).dat"},
    {"Panasonic (3DO).dat", "Panasonic (3DO).dat"},
    {"Copy (1).dat", "Copy (1).dat"},
    {"FinalBurn Neo (ClrMame Pro XML, MSX 1 Games only).dat",
     "FinalBurn Neo (ClrMame Pro XML, MSX 1 Games only).dat"},
    {"Odd (2021-).dat", "Odd (2021-).dat"},
    {"Odd (2021_).dat", "Odd (2021_).dat"},
    {"Open (2021.dat", "Open (2021.dat"},
    {"Folder (2020)/File.dat", "Folder (2020)/File.dat"},
};

TEST(PackKey, DatesAndVersionsLeaveTheFileName) {
  for (const KeyCase& c : kKeys) EXPECT_EQ(pathKey(c.path), c.key) << c.path;
}

TEST(PackKey, SharedTopFolder) {
  using Paths = std::vector<std::string_view>;
  // The result is a length that includes the slash: "hash/" is 5.
  EXPECT_EQ(sharedTopFolder(Paths{"hash/a.xml", "hash/b/c.xml"}), 5u);
  EXPECT_EQ(sharedTopFolder(Paths{"hash/a.xml", "other/b.xml"}), 0u);
  // A file outside any folder means that nothing is shared.
  EXPECT_EQ(sharedTopFolder(Paths{"hash/a.xml", "a.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{"a.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{"dats/light/a.xml"}), 5u);  // one folder only
  // Whole folder names are compared, so "hash" as the beginning of "hashes" is no match.
  EXPECT_EQ(sharedTopFolder(Paths{"hashes/a.xml", "hash/b.xml"}), 0u);
  EXPECT_EQ(sharedTopFolder(Paths{}), 0u);
}

}  // namespace
