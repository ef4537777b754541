// Pack runs on what a pack may hold besides plain listings: compressed
// and archived files inside a folder, read as they would be alone, and a
// <softwarelists> document, a pack of its lists. Logs derived by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "test_support.h"

namespace {

void writePack(const std::string& root, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    const std::filesystem::path path = std::filesystem::path(root) / e.name;
    std::filesystem::create_directories(path.parent_path());
    writeFile(path.string(), e.content);
  }
}

}  // namespace

namespace {

// A compressed listing and an archive of one listing inside a folder are
// read as they would be alone: here each pair is the example pair, whose
// report is written by hand in tests/app/expected/. An archive of two
// listings is read like a folder (see pack_archives_run_test.cc).
TEST(PackRunFiles, CompressedAndArchivedFilesInAFolder) {
  ScopedTempDir dir;
  const std::string oldText = readFile(sourcePath("examples/old.dat"));
  const std::string newText = readFile(sourcePath("examples/new.dat"));
  writePack(dir.path + "/a", {{"x.dat", pack(Packing::kXz, {Entry{"x.dat", oldText}})},
                              {"y.zip", packOne(Packing::kZip, "old.dat", oldText)},
                              {"z.7z", pack(Packing::kSevenZip, {Entry{"1.dat", oldText}, Entry{"2.dat", oldText}})}});
  writePack(dir.path + "/b", {{"x.dat", newText}, {"y.zip", pack(Packing::kTarGz, {Entry{"n.dat", newText}})}});
  RunResult r = runRomdelta({"a", "b"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 4 listings of a with 2 listings of b...\n"
                             "\nReport has been written to romdelta.log\n");
  const std::string summary = readFile(sourcePath("tests/app/expected/summary.log"));
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "< z/1.dat (a/z.7z/1.dat)\n"
            "< z/2.dat (a/z.7z/2.dat)\n"
            "x.dat: a/x.dat -> b/x.dat\n"
            "y.zip: a/y.zip -> b/y.zip\n"
            "0 listings unchanged\n"
            "0 files passed over\n\n"
            "==== x.dat ====\n" + summary + "==== y.zip ====\n" + summary);
}

}  // namespace

namespace {

std::string software(const char* name, const char* description, const char* crc) {
  return std::string("\t\t<software name=\"") + name + "\">\n\t\t\t<description>" + description +
         "</description>\n\t\t\t<year>1985</year>\n\t\t\t<part name=\"cart\" interface=\"cart\">\n"
         "\t\t\t\t<dataarea name=\"rom\" size=\"16\">\n\t\t\t\t\t<rom name=\"" + name +
         ".bin\" size=\"16\" crc=\"" + crc + "\"/>\n\t\t\t\t</dataarea>\n\t\t\t</part>\n\t\t</software>\n";
}

std::string softwareList(const char* name, const std::string& softwares) {
  return std::string("\t<softwarelist name=\"") + name + "\" description=\"" + name + " list\">\n" +
         softwares + "\t</softwarelist>\n";
}

// A <softwarelists> document is a pack of its lists, named by their names.
TEST(PackRunFiles, ASoftwareListsDocumentBesideAFolderOfLists) {
  ScopedTempDir dir;
  const std::string prolog = "<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelists [\n<!ELEMENT softwarelists (softwarelist*)>\n]>\n";
  const std::string oldNes = softwareList("nes", software("smb", "Super Mario Bros.", "11111111") +
                                                     software("zelda", "The Legend of Zelda", "22222222"));
  writeFile(dir.path + "/old.xml", prolog + "<softwarelists>\n" + oldNes +
                                       softwareList("gb", software("tetris", "Tetris", "44444444")) +
                                       "</softwarelists>\n");
  writePack(dir.path + "/new",
            {{"nes.xml", prolog + softwareList("nes", software("smb", "Super Mario Bros.", "11111111") +
                                                          software("metroid", "Metroid", "33333333"))},
             // Two more games: one of three from gb is no rename of gb.
             {"snes.xml", prolog + softwareList("snes", software("tetris2", "Tetris", "44444444") +
                                                            software("fzero", "F-Zero", "55555555") +
                                                            software("pilotw", "Pilotwings", "66666666"))},
             {"softwarelist.dtd", "<!ELEMENT softwarelist (software+)>\n"}});
  RunResult r = runRomdelta({"old.xml", "new"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Comparing 2 listings of old.xml with 2 listings of new...\n\n"
                             "Report has been written to romdelta.log\n");
  const std::string nesPart =
      "-------------------------------- Game removals --------------------------------\n\n"
      "< The Legend of Zelda [name: zelda]\n\n"
      "------------------------------- Game additions --------------------------------\n\n"
      "> Metroid [name: metroid]\n\n";
  EXPECT_EQ(readText(dir.path + "/romdelta.log"),
            "---------------------------------- Listings -----------------------------------\n\n"
            "< gb (old.xml/gb)\n"
            "> snes (new/snes.xml)\n"
            "nes: old.xml/nes -> new/nes.xml\n"
            "0 listings unchanged\n"
            "1 files passed over\n\n"
            "--------------------------- Moved between listings ----------------------------\n\n"
            "< gb/tetris\n"
            "> snes/tetris2\n\n"
            "==== nes ====\n" + nesPart);
  // The part is the log of the list run alone.
  writeFile(dir.path + "/nes-old.xml", prolog + oldNes);
  ScopedTempDir single;
  RunResult alone = runRomdelta({dir.path + "/nes-old.xml", dir.path + "/new/nes.xml"}, single.path);
  EXPECT_EQ(alone.status, 0) << alone.out;
  EXPECT_EQ(readText(single.path + "/romdelta.log"), nesPart);
}

}  // namespace
