// The names of a pack run's update datafiles: KEY.dat below the folder,
// a final .dat or .xml of the key (any case) left out first; a name taken
// (without regard to ASCII case) by an earlier pair in key order makes the
// later one keep its whole key, then take the first free " (N)".
#include "app/update_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Entry {
  const char* key;
  PairStatus status;
  const char* path;  // "" for an entry without a datafile
};

std::vector<std::string> pathsOf(const std::vector<Entry>& entries) {
  std::vector<ListingPair> pairs;
  for (const Entry& e : entries) {
    ListingPair p;
    p.key = e.key;
    p.status = e.status;
    pairs.push_back(p);
  }
  return updateDatafilePaths("up", pairs);
}

void expectPaths(const std::vector<Entry>& entries) {
  const std::vector<std::string> paths = pathsOf(entries);
  ASSERT_EQ(paths.size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(paths[i], entries[i].path) << entries[i].key;
}

constexpr PairStatus kPaired = PairStatus::kPaired;

TEST(UpdateFileNames, KeyLosesAFinalDatOrXml) {
  expectPaths({
      {"Nintendo - Game Boy (Parent-Clone).dat", kPaired, "up/Nintendo - Game Boy (Parent-Clone).dat"},
      {"Sega - Mega Drive.DAT", kPaired, "up/Sega - Mega Drive.dat"},
      {"light/Game Gear.dat", kPaired, "up/light/Game Gear.dat"},
      {"mame.xml", kPaired, "up/mame.dat"},
      {"nes", kPaired, "up/nes.dat"},
      {"nes.xml.bak", kPaired, "up/nes.xml.bak.dat"},
      {"odd/.dat", kPaired, "up/odd/.dat.dat"},
      {"snes.Xml", kPaired, "up/snes.dat"},
  });
}

TEST(UpdateFileNames, OnlyPairsAreNamedAndNoneLeavesTheFolder) {
  expectPaths({
      {"../../escape.dat", kPaired, "up/escape.dat"},
      {"added.dat", PairStatus::kAdded, ""},
      {"a/./b.xml", kPaired, "up/a/b.dat"},
      {"removed.dat", PairStatus::kRemoved, ""},
      {"twice.dat", PairStatus::kNotPaired, ""},
  });
}

TEST(UpdateFileNames, ANameTakenKeepsTheWholeKeyThenANumber) {
  expectPaths({
      {"Game Gear.dat", kPaired, "up/Game Gear.dat"},
      {"Game Gear.xml", kPaired, "up/Game Gear.xml.dat"},
      {"x", kPaired, "up/x.dat"},
      {"x.DAT", kPaired, "up/x.DAT.dat"},
      {"x.dat", kPaired, "up/x (2).dat"},
      {"x.xml", kPaired, "up/x.xml.dat"},
  });
}

TEST(UpdateFileNames, NamesDifferingInCaseOnlyAreOneName) {
  expectPaths({
      {"A.xml", kPaired, "up/A.dat"},
      {"a.dat", kPaired, "up/a.dat.dat"},
  });
}

}  // namespace
