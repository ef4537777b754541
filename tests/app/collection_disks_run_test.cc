// The report for a collection (-c DIR) with the disks (-d), through the
// built program: the CHD changes of the games kept and of the additions,
// the CHD paths of the folders held and of the new games, and in the
// update datafile the disks of those games alone. The expected report is
// written from the rules.
#include <gtest/gtest.h>

#include <string>

#include "rename/folder_state.h"
#include "test_support.h"

namespace {

TEST(CollectionRun, DisksFollowTheKeptGames) {
  const std::string a(40, 'a'), b(40, 'b'), c(40, 'c'), d(40, 'd'), e(40, 'e');
  const auto disked = [](const char* name, const char* description, const char* crc, const char* disk,
                         const std::string& sha1) {
    return std::string("game (\n\tname ") + name + "\n\tdescription \"" + description +
           "\"\n\trom ( name r.bin size 1 crc " + crc + " )\n\tdisk ( name " + disk + " sha1 " + sha1 +
           " )\n)\n\n";
  };
  ScopedTempDir work;
  writeFile(work.path + "/old.dat", disked("hd", "Hard disk", "11111111", "d1", a) +
                                        disked("hd2", "Other disk", "22222222", "d2", c));
  writeFile(work.path + "/new.dat", disked("hd", "Hard disk", "11111111", "d1", b) +
                                        disked("hd2", "Other disk", "22222222", "d2", d) +
                                        disked("hdnew", "New disk", "33333333", "d3", e));
  makeEntries(work.path, {"roms/", "roms/hd/"});
  const RunResult run = runRomdelta({"-d", "-s", "-c", "roms", "-u", "up.dat", "old.dat", "new.dat"}, work.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readText(work.path + "/romdelta.log"),
            "--------------------- Game additions (new ROMs required) ----------------------\n\n"
            "New disk [name: hdnew]\n\n"
            "--------------------------------- CHD changes ---------------------------------\n\n"
            "Hard disk [name: hd]\n"
            "Changes: CHD changes\n"
            "< disk ( name d1 sha1 " + a + " )\n"
            "> disk ( name d1 sha1 " + b + " )\n\n"
            "> New disk [name: hdnew]\n"
            "Changes: CHD additions\n"
            "> disk ( name d3 sha1 " + e + " )\n\n"
            "CHDs to get:\n"
            "hd/d1.chd\n"
            "hdnew/d3.chd\n\n"
            "CHDs no longer needed:\n"
            "hd/d1.chd\n\n");
  const std::string datafile = readFile(work.path + "/up.dat");
  EXPECT_NE(datafile.find("<disk name=\"d1\" sha1=\"" + b + "\"/>"), std::string::npos);
  EXPECT_NE(datafile.find("<disk name=\"d3\" sha1=\"" + e + "\"/>"), std::string::npos);
  EXPECT_EQ(datafile.find("hd2"), std::string::npos);
}

}  // namespace
