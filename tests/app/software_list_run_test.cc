// A pair of small software lists through the whole program, in every mode:
// romdelta.log and the console against reports derived by hand from the
// lists, and the same reports as the listinfo pair that writes out what
// the software lists mean (merge names derived by CRC, CRCs in lower case,
// sizes in decimal, load flags and disks left out).
//
// The pair: alphaj stands before its parent alpha and shares a1.bin by the
// same name and aj2.bin (a2.bin in the parent) by CRC; in the new list
// alphaj's a1.bin is renamed a1j.bin (a rename of a ROM with a merge name)
// and alpha gains a3.bin, which alphaj already had as aj3.bin (a merge
// name added). beta changes only the notation of its CRCs and sizes (no
// change). gamma's parent "gone" is not in the list: no merge names, and
// its ZIP's line in a merged report has no description. delta is new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The unnamed reload and fill entries are not ROMs in the sense of the reports, so the count is 3
// for alphaj, 2 for alpha, 2 for beta and 1 for gamma: the 8 that the console must show. alpha's
// two ROMs lie in different parts and still belong to one game. Sizes mix notations on purpose:
// alpha's a1.bin has 0x4000, which is the 16384 of alphaj's copy, and its CRC is in upper case
// there, so the merge name is found only if the CRC's case is ignored.
const char kOldList[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
    "<softwarelist name=\"demo\" description=\"Demo cartridges\">\n"
    "\t<software name=\"alphaj\" cloneof=\"alpha\" supported=\"yes\">\n"
    "\t\t<description>Alpha (Japan)</description>\n"
    "\t\t<year>1990</year>\n"
    "\t\t<publisher>Apex</publisher>\n"
    "\t\t<part name=\"cart\" interface=\"demo_cart\">\n"
    "\t\t\t<dataarea name=\"rom\" size=\"17920\">\n"
    "\t\t\t\t<rom name=\"a1.bin\" size=\"16384\" crc=\"aaaa0001\" sha1=\"01\" offset=\"0\"/>\n"
    "\t\t\t\t<rom name=\"aj2.bin\" size=\"1024\" crc=\"bbbb0002\" sha1=\"02\" offset=\"0x4000\"/>\n"
    "\t\t\t\t<rom name=\"aj3.bin\" size=\"512\" crc=\"cccc0003\" sha1=\"03\" offset=\"0x4400\"/>\n"
    "\t\t\t</dataarea>\n"
    "\t\t</part>\n"
    "\t</software>\n"
    "\t<software name=\"alpha\">\n"
    "\t\t<description>Alpha</description>\n"
    "\t\t<info name=\"serial\" value=\"AP-01\"/>\n"
    "\t\t<part name=\"cart\" interface=\"demo_cart\">\n"
    "\t\t\t<feature name=\"slot\" value=\"rom\"/>\n"
    "\t\t\t<dataarea name=\"rom\" size=\"32768\">\n"
    "\t\t\t\t<rom name=\"a1.bin\" size=\"0x4000\" crc=\"AAAA0001\" sha1=\"01\" offset=\"0\"/>\n"
    "\t\t\t\t<rom size=\"0x4000\" offset=\"0x4000\" loadflag=\"reload\"/>\n"
    "\t\t\t</dataarea>\n"
    "\t\t</part>\n"
    "\t\t<part name=\"flop2\" interface=\"demo_flop\">\n"
    "\t\t\t<dataarea name=\"flop\" size=\"1024\">\n"
    "\t\t\t\t<rom name=\"a2.bin\" size=\"1024\" crc=\"bbbb0002\" sha1=\"02\"/>\n"
    "\t\t\t</dataarea>\n"
    "\t\t\t<diskarea name=\"cdrom\"><disk name=\"alpha\" sha1=\"aa\"/></diskarea>\n"
    "\t\t</part>\n"
    "\t</software>\n"
    "\t<software name=\"beta\">\n"
    "\t\t<description>Beta</description>\n"
    "\t\t<part name=\"cart\"><dataarea name=\"rom\">\n"
    "\t\t\t<rom name=\"b1.bin\" size=\"0x100\" crc=\"dddd0004\"/>\n"
    "\t\t\t<rom name=\"b2.bin\" size=\"256\" status=\"nodump\"/>\n"
    "\t\t\t<rom loadflag=\"fill\" value=\"0xff\" size=\"0x100\"/>\n"
    "\t\t</dataarea></part>\n"
    "\t</software>\n"
    "\t<software name=\"gamma\" cloneof=\"gone\">\n"
    "\t\t<description>Gamma</description>\n"
    "\t\t<part name=\"cart\"><dataarea name=\"rom\">"
    "<rom name=\"g1.bin\" size=\"2048\" crc=\"eeee0005\"/></dataarea></part>\n"
    "\t</software>\n"
    "</softwarelist>\n";

// Named ROMs here are 3 for alpha, 3 for alphaj, 2 for beta, 1 for gamma and 2 for delta, 11 in
// all. alpha now stands before alphaj, and the sha1 values, the disk, the info and feature
// elements and beta's fill entry are gone; the expected reports mention none of this. delta brings
// d1.bin, whose CRC no old game has, and a2.bin, which its parent alpha also holds.
const char kNewList[] =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
    "<softwarelist name=\"demo\" description=\"Demo cartridges\">\n"
    "\t<software name=\"alpha\">\n"
    "\t\t<description>Alpha</description>\n"
    "\t\t<part name=\"cart\" interface=\"demo_cart\">\n"
    "\t\t\t<dataarea name=\"rom\" size=\"32768\">\n"
    "\t\t\t\t<rom name=\"a1.bin\" size=\"16384\" crc=\"aaaa0001\"/>\n"
    "\t\t\t\t<rom size=\"16384\" offset=\"16384\" loadflag=\"reload\"/>\n"
    "\t\t\t</dataarea>\n"
    "\t\t\t<dataarea name=\"extra\" size=\"512\">\n"
    "\t\t\t\t<rom name=\"a3.bin\" size=\"0x200\" crc=\"cccc0003\"/>\n"
    "\t\t\t</dataarea>\n"
    "\t\t</part>\n"
    "\t\t<part name=\"flop2\" interface=\"demo_flop\">\n"
    "\t\t\t<dataarea name=\"flop\" size=\"1024\">\n"
    "\t\t\t\t<rom name=\"a2.bin\" size=\"1024\" crc=\"bbbb0002\"/>\n"
    "\t\t\t</dataarea>\n"
    "\t\t</part>\n"
    "\t</software>\n"
    "\t<software name=\"alphaj\" cloneof=\"alpha\">\n"
    "\t\t<description>Alpha (Japan)</description>\n"
    "\t\t<part name=\"cart\"><dataarea name=\"rom\">\n"
    "\t\t\t<rom name=\"a1j.bin\" size=\"0x4000\" crc=\"aaaa0001\"/>\n"
    "\t\t\t<rom name=\"aj2.bin\" size=\"1024\" crc=\"bbbb0002\"/>\n"
    "\t\t\t<rom name=\"aj3.bin\" size=\"512\" crc=\"cccc0003\"/>\n"
    "\t\t</dataarea></part>\n"
    "\t</software>\n"
    "\t<software name=\"beta\">\n"
    "\t\t<description>Beta</description>\n"
    "\t\t<part name=\"cart\"><dataarea name=\"rom\">\n"
    "\t\t\t<rom name=\"b1.bin\" size=\"256\" crc=\"DDDD0004\"/>\n"
    "\t\t\t<rom name=\"b2.bin\" size=\"0x100\" status=\"nodump\"/>\n"
    "\t\t</dataarea></part>\n"
    "\t</software>\n"
    "\t<software name=\"gamma\" cloneof=\"gone\">\n"
    "\t\t<description>Gamma</description>\n"
    "\t\t<part name=\"cart\"><dataarea name=\"rom\">"
    "<rom name=\"g1_v2.bin\" size=\"2048\" crc=\"eeee0005\"/></dataarea></part>\n"
    "\t</software>\n"
    "\t<software name=\"delta\" cloneof=\"alpha\">\n"
    "\t\t<description>Delta</description>\n"
    "\t\t<part name=\"cart\"><dataarea name=\"rom\">\n"
    "\t\t\t<rom name=\"d1.bin\" size=\"4096\" crc=\"ffff0006\"/>\n"
    "\t\t\t<rom name=\"a2.bin\" size=\"1024\" crc=\"bbbb0002\"/>\n"
    "\t\t</dataarea></part>\n"
    "\t</software>\n"
    "</softwarelist>\n";

// What the two lists mean, as listinfo.
const char kOldListinfo[] =
    "game (\n\tname alphaj\n\tdescription \"Alpha (Japan)\"\n\tcloneof alpha\n"
    "\trom ( name a1.bin merge a1.bin size 16384 crc aaaa0001 )\n"
    "\trom ( name aj2.bin merge a2.bin size 1024 crc bbbb0002 )\n"
    "\trom ( name aj3.bin size 512 crc cccc0003 )\n)\n"
    "game (\n\tname alpha\n\tdescription \"Alpha\"\n"
    "\trom ( name a1.bin size 16384 crc aaaa0001 )\n"
    "\trom ( name a2.bin size 1024 crc bbbb0002 )\n)\n"
    "game (\n\tname beta\n\tdescription \"Beta\"\n"
    "\trom ( name b1.bin size 256 crc dddd0004 )\n"
    "\trom ( name b2.bin size 256 )\n)\n"
    "game (\n\tname gamma\n\tdescription \"Gamma\"\n\tcloneof gone\n"
    "\trom ( name g1.bin size 2048 crc eeee0005 )\n)\n";

// ROMs keep the order of the list across data areas and parts, so alpha's a3.bin, from the second
// area of the cart, stands before a2.bin from the floppy part. aj3.bin has a merge name here but
// none in the old listinfo, because alpha had no ROM with CRC cccc0003 then. d1.bin has none
// because its CRC is not in alpha.
const char kNewListinfo[] =
    "game (\n\tname alpha\n\tdescription \"Alpha\"\n"
    "\trom ( name a1.bin size 16384 crc aaaa0001 )\n"
    "\trom ( name a3.bin size 512 crc cccc0003 )\n"
    "\trom ( name a2.bin size 1024 crc bbbb0002 )\n)\n"
    "game (\n\tname alphaj\n\tdescription \"Alpha (Japan)\"\n\tcloneof alpha\n"
    "\trom ( name a1j.bin merge a1.bin size 16384 crc aaaa0001 )\n"
    "\trom ( name aj2.bin merge a2.bin size 1024 crc bbbb0002 )\n"
    "\trom ( name aj3.bin merge a3.bin size 512 crc cccc0003 )\n)\n"
    "game (\n\tname beta\n\tdescription \"Beta\"\n"
    "\trom ( name b1.bin size 256 crc dddd0004 )\n"
    "\trom ( name b2.bin size 256 )\n)\n"
    "game (\n\tname gamma\n\tdescription \"Gamma\"\n\tcloneof gone\n"
    "\trom ( name g1_v2.bin size 2048 crc eeee0005 )\n)\n"
    "game (\n\tname delta\n\tdescription \"Delta\"\n\tcloneof alpha\n"
    "\trom ( name d1.bin size 4096 crc ffff0006 )\n"
    "\trom ( name a2.bin merge a2.bin size 1024 crc bbbb0002 )\n)\n";

// These strings are joined into kModes while the program starts up, and within one source file
// such objects are built in the order of their definitions. They must therefore stay above kModes;
// below it, they would be read before they exist.
const std::string kReorganised =
    "-------------------- Games affected by set reorganisation ---------------------\n\n";
// Used by the summary and the -v report, for a game that gains a ROM entry: here alpha with
// a3.bin.
const std::string kAdditionalRoms =
    "----------------------- Games requiring additional ROMs -----------------------\n\n";
const std::string kGameAdditions =
    "------------------------------- Game additions --------------------------------\n\n";
// The tail shared by the -m, -s and -n logs, so an edit here changes three expectations at once.
// alpha is listed for a3.bin although the old alphaj already had that CRC, the case that -v marks
// "already in MAME". delta is listed as a new game, with d1.bin as its new CRC.
const std::string kNewRoms =
    "--------------- Games requiring new/fixed ROMs (visit SYS2064!) ---------------\n\n"
    "Alpha [name: alpha]\n"
    "\n"
    "--------------------- Game additions (new ROMs required) ----------------------\n\n"
    "Delta [name: delta - parent: alpha]\n"
    "\n";

// One run of the program: the option to pass and the complete text that romdelta.log must then
// hold.
struct ModeCase {
  // An empty string means no option, which gives the summary report. It must not be null, since
  // argsFor reads its first character.
  const char* mode;
  std::string log;
};

// alphaj has two changes: a1.bin becomes a1j.bin under an unchanged merge name, a rename "in
// parent", and aj3.bin gains the merge name a3.bin. aj2.bin is the same on both sides and so is
// absent even from -v. gamma's rename has no merge name and is a plain one. With -m the change to
// alphaj falls on alpha.zip, the parent's ZIP, while -s and -n rebuild alphaj.zip. gamma keeps
// gamma.zip in all three, as its parent is not in the list. beta appears nowhere.
const ModeCase kModes[] = {
    {"",
     kReorganised +
         "Alpha (Japan) [name: alphaj - parent: alpha]\n"
         "Changes: ROM renames (in parent), ROM merge details\n"
         "\n"
         "Gamma [name: gamma - parent: gone]\n"
         "Changes: ROM renames\n"
         "\n" +
         kAdditionalRoms +
         "Alpha [name: alpha]\n"
         "Changes: ROM additions\n"
         "\n" +
         kGameAdditions +
         "> Delta [name: delta - parent: alpha]\n"
         "\n"},
    {"-v",
     kReorganised +
         "Alpha (Japan) [name: alphaj - parent: alpha]\n"
         "< rom ( name a1.bin merge a1.bin size 16384 crc aaaa0001 )\n"
         "> rom ( name a1j.bin merge a1.bin size 16384 crc aaaa0001 )\n"
         "< rom ( name aj3.bin size 512 crc cccc0003 )\n"
         "> rom ( name aj3.bin merge a3.bin size 512 crc cccc0003 )\n"
         "\n"
         "Gamma [name: gamma - parent: gone]\n"
         "< rom ( name g1.bin size 2048 crc eeee0005 )\n"
         "> rom ( name g1_v2.bin size 2048 crc eeee0005 )\n"
         "\n" +
         kAdditionalRoms +
         "Alpha [name: alpha]\n"
         "> rom ( name a3.bin size 512 crc cccc0003 ) *already in MAME\n"
         "\n" +
         kGameAdditions +
         "> Delta [name: delta - parent: alpha]\n"
         "\n"},
    {"-m",
     "----------------- Merged set changes (just rebuild the ZIPs) ------------------\n\n"
     "Alpha [rebuild alpha.zip]\n"
     "Gamma [rebuild gamma.zip]\n"
     "\n" +
         kNewRoms},
    {"-s",
     "------------------ Split set changes (just rebuild the ZIPs) ------------------\n\n"
     "Alpha (Japan) [rebuild alphaj.zip]\n"
     "Gamma [rebuild gamma.zip]\n"
     "\n" +
         kNewRoms},
    {"-n",
     "--------------- Non-merged set changes (just rebuild the ZIPs) ----------------\n\n"
     "Alpha (Japan) [rebuild alphaj.zip]\n"
     "Gamma [rebuild gamma.zip]\n"
     "\n" +
         kNewRoms},
};

std::vector<std::string> argsFor(const char* mode, const char* oldName, const char* newName) {
  std::vector<std::string> args;
  // The summary mode must add no argument at all; an empty one would still be passed on as an
  // argument of its own.
  if (*mode) args.push_back(mode);
  args.push_back(oldName);
  args.push_back(newName);
  return args;
}

TEST(SoftwareListRun, EveryModeMatchesTheReportDerivedByHand) {
  ScopedTempDir scratch;
  // A reference into scratch, so it is valid only while scratch lives, which is to the end of the
  // test.
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.xml", kOldList);
  writeFile(dir + "/new.xml", kNewList);
  // The console text does not depend on the mode, so one string serves the whole loop. The file
  // names appear as they were passed, which is why the runs use bare names relative to the scratch
  // folder.
  const std::string expectedOut = kBanner +
                                  "Loading old.xml... 4 games (8 ROMs)\n"
                                  "Loading new.xml... 5 games (11 ROMs)\n"
                                  "\nReport has been written to romdelta.log\n";
  // The runs share one folder, so each must replace the log of the run before. As the whole text
  // is compared, a log that was appended to or left over would fail, except between modes with
  // equal logs.
  for (const ModeCase& m : kModes) {
    // The quotes keep the summary mode visible in a failure message, where its name is empty.
    SCOPED_TRACE(std::string("mode '") + m.mode + "'");
    RunResult r = runRomdelta(argsFor(m.mode, "old.xml", "new.xml"), dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expectedOut);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readText(dir + "/romdelta.log"), m.log);
  }
}

// The lists give the reports of the listinfo pair that spells out their
// meaning, in every mode; each side may be either form.
TEST(SoftwareListRun, SameReportsAsTheListinfoOfTheSameMeaning) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/old.xml", kOldList);
  writeFile(dir + "/new.xml", kNewList);
  writeFile(dir + "/old.dat", kOldListinfo);
  writeFile(dir + "/new.dat", kNewListinfo);
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(std::string("mode '") + m.mode + "'");
    RunResult text = runRomdelta(argsFor(m.mode, "old.dat", "new.dat"), dir);
    // Stops the test here, because the log of a failed run would be no use as the reference for
    // the mixed runs below.
    ASSERT_EQ(text.status, 0) << text.out;
    // Copied before the mixed runs, which write to the same romdelta.log.
    const std::string textLog = readText(dir + "/romdelta.log");
    // Ties the listinfo pair to the reports derived by hand; without it, both forms could agree on
    // the same wrong report.
    EXPECT_EQ(textLog, m.log);
    // With the two .dat files above and the two .xml files of the previous test, these mixed pairs
    // complete the four combinations of forms. The first element spells out std::pair so that the
    // type of the list can be deduced; the second, in bare braces, then converts to it.
    for (const auto& [oldName, newName] : {std::pair{"old.xml", "new.dat"}, {"old.dat", "new.xml"}}) {
      RunResult mixed = runRomdelta(argsFor(m.mode, oldName, newName), dir);
      // The log already holds the expected text from the run before, so comparing it would not
      // notice a run that failed before writing. The status does.
      EXPECT_EQ(mixed.status, 0);
      EXPECT_EQ(readText(dir + "/romdelta.log"), textLog) << oldName << " " << newName;
    }
  }
}

}  // namespace
