// Disks of software lists (<disk> in a part's <diskarea>) through the whole
// program with -d, in every mode, against reports and an update datafile
// derived by hand; and the same lists read by both XML readers into the
// Dat written out by hand.
//
// The pair: mystj stands before its parent myst; its disk "myst (japan)"
// has the parent's SHA1 (in capitals in the old list) and so takes the
// merge name myst in both lists (no change). In the new list myst gains
// the disk bonus that mystj already had, which gives mystj's bonus the
// merge name bonus (a merge change). riven's riven1 is dumped anew (a
// change) and its riven2 is renamed "riven disc 2" (a rename). exile is
// new. No software has ROMs, so every software pairs by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/dat_text.h"
#include "listing/xml/xml_reader.h"
#include "test_support.h"

namespace {

std::string software(const char* name, const char* cloneof, const char* description,
                     std::initializer_list<const char*> disks) {
  std::string s = "\t<software name=\"" + std::string(name) + "\"";
  if (*cloneof) s += " cloneof=\"" + std::string(cloneof) + "\"";
  s += ">\n\t\t<description>" + std::string(description) + "</description>\n";
  int part = 0;
  for (const char* disk : disks)
    s += "\t\t<part name=\"cd" + std::to_string(++part) +
         "\" interface=\"cdrom\">\n\t\t\t<diskarea name=\"cdrom\">\n\t\t\t\t<disk " + disk +
         " writeable=\"no\"/>\n\t\t\t</diskarea>\n\t\t</part>\n";
  return s + "\t</software>\n";
}

std::string list(const std::string& softwares) {
  return "<?xml version=\"1.0\"?>\n<softwarelist name=\"cd\" description=\"CDs\">\n" + softwares +
         "</softwarelist>\n";
}

const std::string kOld =
    list(software("mystj", "myst", "Myst (Japan)", {"name=\"myst (japan)\" sha1=\"AA01\"", "name=\"bonus\" sha1=\"dd01\""}) +
         software("myst", "", "Myst", {"name=\"myst\" sha1=\"aa01\""}) +
         software("riven", "", "Riven", {"name=\"riven1\" sha1=\"bb01\"", "name=\"riven2\" sha1=\"bb02\""}));
const std::string kNew =
    list(software("myst", "", "Myst", {"name=\"myst\" sha1=\"aa01\"", "name=\"bonus\" sha1=\"dd01\""}) +
         software("mystj", "myst", "Myst (Japan)", {"name=\"myst (japan)\" sha1=\"aa01\"", "name=\"bonus\" sha1=\"dd01\""}) +
         software("riven", "", "Riven", {"name=\"riven1\" sha1=\"bb11\"", "name=\"riven disc 2\" sha1=\"bb02\""}) +
         software("exile", "", "Exile", {"name=\"exile\" sha1=\"cc01\" merge=\"ignored\""}));

const char kChdHeader[] = "--------------------------------- CHD changes ---------------------------------\n\n";

const std::string kChdGames =
    "> Exile [name: exile]\nChanges: CHD additions\n\n"
    "Myst [name: myst]\nChanges: CHD additions\n\n"
    "Myst (Japan) [name: mystj - parent: myst]\nChanges: CHD merge details\n\n"
    "Riven [name: riven]\nChanges: CHD renames, CHD changes\n\n";

const std::string kChdGamesWithDisks =
    "> Exile [name: exile]\nChanges: CHD additions\n"
    "> disk ( name exile sha1 cc01 )\n\n"
    "Myst [name: myst]\nChanges: CHD additions\n"
    "> disk ( name bonus sha1 dd01 )\n\n"
    "Myst (Japan) [name: mystj - parent: myst]\nChanges: CHD merge details\n"
    "< disk ( name bonus sha1 dd01 )\n"
    "> disk ( name bonus merge bonus sha1 dd01 )\n\n"
    "Riven [name: riven]\nChanges: CHD renames, CHD changes\n"
    "< disk ( name riven2 sha1 bb02 )\n"
    "> disk ( name riven disc 2 sha1 bb02 )\n"
    "< disk ( name riven1 sha1 bb01 )\n"
    "> disk ( name riven1 sha1 bb11 )\n\n";

// The same in every layout here: mystj's files live in myst's folder in
// split and merged sets, but myst holds the same SHA1s under the same names.
const std::string kLists =
    "CHDs to get:\nexile/exile.chd\nriven/riven1.chd\n\n"
    "CHDs to rename or move:\nmystj/bonus.chd -> myst/bonus.chd\n"
    "riven/riven2.chd -> riven/riven disc 2.chd\n\n"
    "CHDs no longer needed:\nriven/riven1.chd\n\n";

const std::string kAdditions = "------------------------------- Game additions --------------------------------\n\n"
                               "> Exile [name: exile]\n\n";
// The set types name ZIPs: exile, added with a disk alone, has no ZIP, so
// no set-type section names it; the CHD section and its lists do.

struct Mode {
  std::vector<std::string> options;
  std::string log;
};

TEST(SoftwareListDisks, EveryMode) {
  const Mode modes[] = {
      {{"-d"}, kAdditions + kChdHeader + kChdGames},
      {{"-d", "-v"}, kAdditions + kChdHeader + kChdGamesWithDisks},
      {{"-d", "-n"}, kChdHeader + kChdGamesWithDisks + kLists},
      {{"-d", "-s"}, kChdHeader + kChdGamesWithDisks + kLists},
      {{"-d", "-m"}, kChdHeader + kChdGamesWithDisks + kLists},
  };
  ScopedTempDir dir;
  writeFile(dir.path + "/old.xml", kOld);
  writeFile(dir.path + "/new.xml", kNew);
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.options.back());
    std::vector<std::string> args = mode.options;
    args.insert(args.end(), {"-u", "up.dat", "old.xml", "new.xml"});
    RunResult run = runRomdelta(args, dir.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kBanner +
                           "Loading old.xml... 3 games (0 ROMs)\n"
                           "Loading new.xml... 4 games (0 ROMs)\n"
                           "\nReport has been written to romdelta.log\n");
    EXPECT_EQ(readText(dir.path + "/romdelta.log"), mode.log);
    EXPECT_EQ(readFile(dir.path + "/up.dat"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n"
              "\t\t<name>Update from old.xml to new.xml</name>\n"
              "\t\t<description>ROMs needed to go from old.xml to new.xml</description>\n"
              "\t\t<author>Romdelta</author>\n\t</header>\n"
              "\t<game name=\"exile\">\n\t\t<description>Exile</description>\n"
              "\t\t<disk name=\"exile\" sha1=\"cc01\"/>\n\t</game>\n"
              "\t<game name=\"riven\">\n\t\t<description>Riven</description>\n"
              "\t\t<disk name=\"riven1\" sha1=\"bb11\"/>\n\t</game>\n"
              "</datafile>\n");
  }
}

// Both readers: disks from the disk areas of every part, merge names
// derived by SHA1 (a merge attribute passed over), nothing else kept.
TEST(SoftwareListDisks, BothReadersDeriveTheMergeNames) {
  const std::string expected =
      "4 games 0 roms\n"
      "exile|Exile|exile|Exile|0+0\n"
      "  disk exile|cc01|\n"
      "myst|Myst|myst|Myst|0+0\n"
      "  disk bonus|dd01|\n"
      "  disk myst|aa01|\n"
      "mystj|Myst (Japan)|myst|Myst|0+0\n"
      "  disk bonus|dd01|bonus\n"
      "  disk myst (japan)|aa01|myst\n"
      "riven|Riven|riven|Riven|0+0\n"
      "  disk riven disc 2|bb02|\n"
      "  disk riven1|bb11|\n";
  Dat fast, expat;
  XmlError error;
  ASSERT_EQ(parseXmlListing(fast, kNew, error), 0) << error.message;
  EXPECT_EQ(datBreaches(fast), "");
  EXPECT_EQ(showDat(fast), expected);
  ASSERT_EQ(parseXmlListingExpat(expat, kNew, error), 0) << error.message;
  EXPECT_EQ(showDat(expat), expected);
  // A disk outside a disk area, or one in a data area, is none.
  const std::string stray = list(
      "\t<software name=\"s\"><description>S</description><disk name=\"top\" sha1=\"1\"/>\n"
      "\t\t<part name=\"p\"><disk name=\"part\" sha1=\"2\"/><dataarea name=\"d\">"
      "<disk name=\"data\" sha1=\"3\"/></dataarea></part>\n\t</software>\n");
  Dat strayFast, strayExpat;
  ASSERT_EQ(parseXmlListing(strayFast, stray, error), 0) << error.message;
  ASSERT_EQ(parseXmlListingExpat(strayExpat, stray, error), 0) << error.message;
  EXPECT_EQ(showDat(strayFast), "1 games 0 roms\ns|S|s|S|0+0\n");
  EXPECT_EQ(showDat(strayExpat), "1 games 0 roms\ns|S|s|S|0+0\n");
}

}  // namespace
