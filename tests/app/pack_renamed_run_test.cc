// A pack run in which listings were renamed: a listing left over whose
// games moved, at least half of them, to one left over on the other side
// (and at least half of that one's games from it) pairs with it as one
// listing renamed; it is named in the Listings section with the key it
// was renamed from, compared as any pair (its part is the log of the pair
// run alone), its games are no longer moved between listings, and the
// JSON report says "paired-by": "content". Log derived by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_report_checks.h"
#include "test_support.h"

namespace {

// One listinfo game per name, its description the name in capitals and
// its one ROM's CRC the name written four times.
std::string games(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) {
    std::string upper = n;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += "game (\n\tname " + n + "\n\tdescription \"" + upper + "\"\n\trom ( name " + n + ".bin size 1 crc " + n +
            n + n + n + " )\n)\n";
  }
  return text;
}

void writeReleases(const std::string& dir) {
  std::filesystem::create_directories(dir + "/o");
  std::filesystem::create_directories(dir + "/n");
  writeFile(dir + "/o/Sys A (20230305).dat", games({"a1", "a2", "a3", "a4"}));
  writeFile(dir + "/n/Sys-A (20230318).dat", games({"a1", "a2", "a3", "a5"}));
  writeFile(dir + "/o/Quiet.dat", games({"q1", "q2"}));
  writeFile(dir + "/n/Quieter.dat", games({"q1", "q2"}));
  // One game of five from Gone: moved, but no rename.
  writeFile(dir + "/o/Gone.dat", games({"g1", "g2"}));
  writeFile(dir + "/n/Other.dat", games({"g1", "h1", "h2", "h3", "h4"}));
  writeFile(dir + "/o/Same.dat", games({"s1"}));
  writeFile(dir + "/n/Same.dat", games({"s1"}));
}

const char kSysAPart[] =
    "-------------------------------- Game removals --------------------------------\n\n"
    "< A4 [name: a4]\n\n"
    "------------------------------- Game additions --------------------------------\n\n"
    "> A5 [name: a5]\n\n";

TEST(PackRenamed, ListingsRenamedPairByTheirGames) {
  ScopedTempDir dir;
  writeReleases(dir.path);
  RunResult r = runRomdelta({"-j", "r.json", "o", "n"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 4 listings of o with 4 listings of n...\n"
                             "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            std::string("---------------------------------- Listings -----------------------------------\n\n"
                        "< Gone.dat (o/Gone.dat)\n"
                        "> Other.dat (n/Other.dat)\n"
                        "Quieter.dat: o/Quiet.dat -> n/Quieter.dat (renamed from Quiet.dat)\n"
                        "Sys-A.dat: o/Sys A (20230305).dat -> n/Sys-A (20230318).dat (renamed from Sys A.dat)\n"
                        "1 listings unchanged\n"
                        "0 files passed over\n\n"
                        "--------------------------- Moved between listings ----------------------------\n\n"
                        "< Gone.dat/g1\n"
                        "> Other.dat/g1\n\n"
                        "==== Sys-A.dat ====\n") +
                kSysAPart);
  if (!noJsonValidator()) {
    EXPECT_EQ(jsonSchemaFaults({dir.path + "/r.json"}), "");
  }
  const nlohmann::json doc = nlohmann::json::parse(readFile(dir.path + "/r.json"));
  const nlohmann::json& listings = doc["packs"]["listings"];
  ASSERT_EQ(listings.size(), 5u);
  const char* const kExpected[][4] = {
      {"Gone.dat", "removed", "", "o/Gone.dat"},
      {"Other.dat", "added", "", ""},
      {"Quieter.dat", "unchanged", "content", "o/Quiet.dat"},
      {"Same.dat", "unchanged", "key", "o/Same.dat"},
      {"Sys-A.dat", "changed", "content", "o/Sys A (20230305).dat"},
  };
  for (size_t i = 0; i < listings.size(); ++i) {
    SCOPED_TRACE(kExpected[i][0]);
    EXPECT_EQ(listings[i]["key"], kExpected[i][0]);
    EXPECT_EQ(listings[i]["status"], kExpected[i][1]);
    if (*kExpected[i][2]) {
      EXPECT_EQ(listings[i]["paired-by"], kExpected[i][2]);
    } else {
      EXPECT_TRUE(listings[i]["paired-by"].is_null());
    }
    if (*kExpected[i][3]) {
      EXPECT_EQ(listings[i]["old"], kExpected[i][3]);
    }
  }
  EXPECT_EQ(doc["packs"]["unchanged"], 1);
  ASSERT_EQ(doc["packs"]["moved"].size(), 1u);
  EXPECT_EQ(doc["packs"]["moved"][0]["old"]["listing"], "Gone.dat");
  ASSERT_EQ(doc["changed-listings"].size(), 1u);
  EXPECT_EQ(doc["changed-listings"][0]["key"], "Sys-A.dat");
  // The part is the log of the pair run alone.
  ScopedTempDir alone;
  r = runRomdelta({dir.path + "/o/Sys A (20230305).dat", dir.path + "/n/Sys-A (20230318).dat"}, alone.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(readText(alone.path + "/romdelta.log"), kSysAPart);
}

// A renamed listing whose games did not change is still named, so a pack
// run that holds one has something to report.
TEST(PackRenamed, ARenameAloneIsADifference) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.path + "/o");
  std::filesystem::create_directories(dir.path + "/n");
  writeFile(dir.path + "/o/Quiet.dat", games({"q1", "q2"}));
  writeFile(dir.path + "/n/Quieter.dat", games({"q1", "q2"}));
  writeFile(dir.path + "/o/Same.dat", games({"s1"}));
  writeFile(dir.path + "/n/Same.dat", games({"s1"}));
  RunResult r = runRomdelta({"o", "n"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 2 listings of o with 2 listings of n...\n"
                             "\nReport has been written to romdelta.log\n");
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "Quieter.dat: o/Quiet.dat -> n/Quieter.dat (renamed from Quiet.dat)\n"
            "1 listings unchanged\n"
            "0 files passed over\n\n");
}

}  // namespace
