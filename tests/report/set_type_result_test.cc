// The set-type records, one small pair of MAME-style XML listings per rule,
// loaded through the real loader and matcher, each mode's log written from
// the records (writeReport) and compared with the log worked out by hand
// from the rules of set_type_result.h and zip_contents.h: a BIOS ROM added,
// a device ROM fixed, a device nested in a device that uses it back and
// itself, a clone becoming a parent, a clone moving to another parent, an
// undumped ROM removed, a romof naming nothing, two BIOS sets naming each
// other. Then the update datafile of a set type: an added clone's entry
// holds what it brings into its ZIP.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_comparison.h"
#include "listing/listing.h"
#include "report_test_helpers.h"
#include "system/system.h"
#include "test_support.h"

namespace {

using report_test::captureLog;

// The section headers, their dashes counted from the 79-character rule
// (the left side takes the smaller half).
const std::string kNonMerged =
    "--------------- Non-merged set changes (just rebuild the ZIPs) ----------------\n\n";
// The title has 51 characters; with its two blanks 26 dashes are left, 13 on each side.
const std::string kFull = "------------- Full non-merged set changes (just rebuild the ZIPs) -------------\n\n";
const std::string kSplit = "------------------ Split set changes (just rebuild the ZIPs) ------------------\n\n";
// 42 characters leave 35 dashes, an odd number: 17 on the left and 18 on the right.
const std::string kMerged = "----------------- Merged set changes (just rebuild the ZIPs) ------------------\n\n";
const std::string kNewRoms =
    "--------------- Games requiring new/fixed ROMs (visit SYS2064!) ---------------\n\n";
// 34 characters leave 43 dashes, 21 and 22. The first line end closes the header and the second is
// the blank line after it, as in each of these constants.
const std::string kAdditions =
    "--------------------- Game additions (new ROMs required) ----------------------\n\n";

// Puts the machines into the smallest listing document the cases need. Their order is kept.
std::string listing(const std::string& machines) {
  return "<?xml version=\"1.0\"?>\n<mame build=\"test\">\n" + machines + "</mame>\n";
}

// A machine: its attributes after the name, its description, its body.
std::string machine(const std::string& name, const std::string& attributes, const std::string& description,
                    const std::string& body) {
  // The attributes follow the name directly, so a caller's text must begin with a blank, as in
  // bios1 below. Nothing is escaped here: names and descriptions must not hold characters that XML
  // reserves.
  return "\t<machine name=\"" + name + "\"" + attributes + ">\n\t\t<description>" + description +
         "</description>\n" + body + "\t</machine>\n";
}

// A ROM that a machine shares with its parent or BIOS set is given a merge name. The size is the
// same for all, so the CRC is what tells two ROMs apart; a fixed ROM is the same name with another
// CRC. An undumped ROM can't be made with this, as a crc attribute is always written, so that case
// spells its element out.
std::string rom(const std::string& name, const std::string& crc, const std::string& merge = "") {
  return "\t\t<rom name=\"" + name + "\"" + (merge.empty() ? "" : " merge=\"" + merge + "\"") +
         " size=\"16\" crc=\"" + crc + "\"/>\n";
}

// The name need not exist in the listing: one case refers to a device called nothing.
std::string deviceRef(const std::string& name) { return "\t\t<device_ref name=\"" + name + "\"/>\n"; }

// Both listings and the changes between them, which refer into the Dats, so the three are kept
// together. The destructor frees the Dats on each way out of a test, an early return after a
// failed load included.
struct Loaded {
  Dat oldDat, newDat;
  Changes changes;
  ~Loaded() {
    freeDat(newDat);
    freeDat(oldDat);
  }
};

// Fills l by way of two files. It returns void because the ASSERT macros need that, and a failed
// one leaves only this function: the caller must check HasFatalFailure before it uses l.
void load(Loaded& l, const std::string& oldXml, const std::string& newXml) {
  ScopedTempDir dir;
  writeFile(dir.path + "/old.xml", oldXml);
  writeFile(dir.path + "/new.xml", newXml);
  // One holder serves both loads, so it is set up before either of them.
  HeldLines held;
  holdLines(held);
  ASSERT_EQ(initDat(l.oldDat, dir.path + "/old.xml"), 0);
  ASSERT_EQ(initDat(l.newDat, dir.path + "/new.xml"), 0);
  ASSERT_EQ(loadDat(l.oldDat, &held), 0);
  ASSERT_EQ(loadDat(l.newDat, &held), 0);
  // Matching comes last, since it compares the games of both loaded listings.
  matchGames(l.oldDat, l.newDat, l.changes);
}

// The result is built anew for each call from a pair that is only read, so one loaded pair can
// serve every set type, in any order. A set type with nothing to report gives an empty log,
// without any header.
std::string logOf(const Loaded& l, SetType setType) {
  SetTypeResult sets;
  buildSetTypeResult(setType, l.oldDat, l.newDat, l.changes, sets);
  return captureLog([&](FILE* out) { writeReport(out, sets, false, l.oldDat, l.changes); });
}

struct ModeLog {
  SetType setType;
  std::string log;
};

// One rule: the two listings and the logs expected from them. The logs need not cover every set
// type, only those that show the rule.
struct RuleCase {
  const char* what;
  std::string oldMachines, newMachines;
  std::vector<ModeLog> logs;
};

// The option text of a set type, used only in failure messages. SET_FULL_NONMERGED falls to the
// default, so a set type added later would also read as -f until it gets a line here.
std::string modeName(SetType t) {
  switch (t) {
    case SET_MERGED: return "-m";
    case SET_SPLIT: return "-s";
    case SET_NONMERGED: return "-n";
    case SET_NONMERGED_BIOS_APART: return "-n --separate-bios";
    default: return "-f";
  }
}

TEST(SetTypeRules, EachRuleNamesTheChangedZips) {
  const std::string bios1 = " isbios=\"yes\"";
  // A ZIP that only gains ROMs new to the listing stands under the new ROMs alone; one whose
  // contents change otherwise has a rebuild line. In the first case b2 is new: bios1.zip gains it
  // as its owner, while g1.zip only takes a copy and is rebuilt, and only in the modes that put
  // BIOS ROMs into game ZIPs. In the second case d1 goes from CRC 30000001 to 30000002, so
  // dev1.zip loses one ROM and gains another and is in both lists; g2b, which doesn't use the
  // device, stays out.
  const RuleCase cases[] = {
      {"a BIOS ROM added: the BIOS set owns it; a game's non-merged ZIP holds it too, under a merge name",
       machine("bios1", bios1, "Bios One", rom("b1", "10000001")) +
           machine("g1", " romof=\"bios1\"", "G One", rom("g1a", "20000001") + rom("b1", "10000001", "b1")),
       machine("bios1", bios1, "Bios One", rom("b1", "10000001") + rom("b2", "10000002")) +
           machine("g1", " romof=\"bios1\"", "G One",
                   rom("g1a", "20000001") + rom("b1", "10000001", "b1") + rom("b2", "10000002", "b2")),
       {{SET_NONMERGED, kNonMerged + "G One [rebuild g1.zip]\n\n" + kNewRoms + "Bios One [name: bios1]\n\n"},
        {SET_FULL_NONMERGED, kFull + "G One [rebuild g1.zip]\n\n" + kNewRoms + "Bios One [name: bios1]\n\n"},
        {SET_NONMERGED_BIOS_APART, kNewRoms + "Bios One [name: bios1]\n\n"},
        {SET_SPLIT, kNewRoms + "Bios One [name: bios1]\n\n"},
        {SET_MERGED, kNewRoms + "Bios One [name: bios1]\n\n"}}},
      {"a device ROM fixed: the device owns the new ROM and loses the old one; with -f every machine using it "
       "changes",
       machine("dev1", " isdevice=\"yes\"", "Device One", rom("d1", "30000001")) +
           machine("g2", "", "G Two", rom("g2a", "40000001") + deviceRef("dev1")) +
           machine("g2b", "", "G Two B", rom("g2b", "40000002")),
       machine("dev1", " isdevice=\"yes\"", "Device One", rom("d1", "30000002")) +
           machine("g2", "", "G Two", rom("g2a", "40000001") + deviceRef("dev1")) +
           machine("g2b", "", "G Two B", rom("g2b", "40000002")),
       {{SET_FULL_NONMERGED,
         kFull + "Device One [rebuild dev1.zip]\nG Two [rebuild g2.zip]\n\n" + kNewRoms + "Device One [name: dev1]\n\n"},
        {SET_NONMERGED, kNonMerged + "Device One [rebuild dev1.zip]\n\n" + kNewRoms + "Device One [name: dev1]\n\n"}}},
      {"a nested device in a loop: g3 uses deva, which uses devb, which uses deva and itself; devb gains a ROM",
       machine("deva", " isdevice=\"yes\"", "Device A", rom("da", "50000001") + deviceRef("devb")) +
           machine("devb", " isdevice=\"yes\"", "Device B",
                   rom("db", "50000002") + deviceRef("deva") + deviceRef("devb")) +
           machine("g3", "", "G Three", rom("g3a", "60000001") + deviceRef("deva") + deviceRef("nothing")),
       machine("deva", " isdevice=\"yes\"", "Device A", rom("da", "50000001") + deviceRef("devb")) +
           machine("devb", " isdevice=\"yes\"", "Device B",
                   rom("db", "50000002") + rom("db2", "50000003") + deviceRef("deva") + deviceRef("devb")) +
           machine("g3", "", "G Three", rom("g3a", "60000001") + deviceRef("deva") + deviceRef("nothing")),
       {{SET_FULL_NONMERGED,
         kFull + "Device A [rebuild deva.zip]\nG Three [rebuild g3.zip]\n\n" + kNewRoms + "Device B [name: devb]\n\n"},
        {SET_NONMERGED, kNewRoms + "Device B [name: devb]\n\n"}}},
      {"a clone becoming a parent: -m's new merged ZIP by its new name and description, the old parent's "
       "rebuilt; -s's clone ZIP now holds the ROM it took from the parent",
       machine("p1", "", "P One", rom("p1a", "70000001")) +
           machine("c1", " cloneof=\"p1\" romof=\"p1\"", "C One (clone)", rom("c1a", "70000002") + rom("p1a", "70000001", "p1a")),
       machine("p1", "", "P One", rom("p1a", "70000001")) +
           machine("c1", "", "C One", rom("c1a", "70000002") + rom("p1a", "70000001")),
       {{SET_MERGED, kMerged + "C One [rebuild c1.zip]\nP One [rebuild p1.zip]\n\n"},
        {SET_SPLIT, kSplit + "C One (clone) [rebuild c1.zip]\n\n"},
        {SET_NONMERGED, ""}}},
      {"a clone moving to another parent: both merged ZIPs change, no split or non-merged one",
       machine("pa", "", "P A", rom("a1", "80000001")) + machine("pb", "", "P B", rom("b1", "80000002")) +
           machine("cx", " cloneof=\"pa\" romof=\"pa\"", "C X", rom("x1", "80000003")),
       machine("pa", "", "P A", rom("a1", "80000001")) + machine("pb", "", "P B", rom("b1", "80000002")) +
           machine("cx", " cloneof=\"pb\" romof=\"pb\"", "C X", rom("x1", "80000003")),
       {{SET_MERGED, kMerged + "P A [rebuild pa.zip]\nP B [rebuild pb.zip]\n\n"},
        {SET_SPLIT, ""},
        {SET_NONMERGED, ""}}},
      {"an undumped ROM removed and a ROM of CRC 00000000 added: in no ZIP",
       machine("g6", "", "G Six", rom("r1", "90000001") + "\t\t<rom name=\"r2\" size=\"16\" status=\"nodump\"/>\n"),
       machine("g6", "", "G Six", rom("r1", "90000001") + rom("r3", "00000000")),
       {{SET_NONMERGED, ""}, {SET_SPLIT, ""}, {SET_MERGED, ""}, {SET_FULL_NONMERGED, ""}}},
      {"a romof naming nothing is no BIOS: --separate-bios keeps the ROM in the game's ZIP",
       machine("g7", " romof=\"nosuch\"", "G Seven", rom("g7a", "a0000001")),
       machine("g7", " romof=\"nosuch\"", "G Seven", rom("g7a", "a0000001") + rom("g7b", "a0000002", "g7b")),
       {{SET_NONMERGED_BIOS_APART, kNonMerged + "G Seven [rebuild g7.zip]\n\n"}, {SET_SPLIT, ""}}},
      {"two BIOS sets naming each other: followed once; the game's BIOS set is the first reached",
       machine("biosa", bios1 + " romof=\"biosb\"", "Bios A", rom("ba", "b0000001")) +
           machine("biosb", bios1 + " romof=\"biosa\"", "Bios B", rom("bb", "b0000002")) +
           machine("g8", " romof=\"biosa\"", "G Eight", rom("g8a", "b0000003") + rom("ba", "b0000001", "ba")),
       machine("biosa", bios1 + " romof=\"biosb\"", "Bios A", rom("ba", "b0000001") + rom("ba2", "b0000004")) +
           machine("biosb", bios1 + " romof=\"biosa\"", "Bios B", rom("bb", "b0000002")) +
           machine("g8", " romof=\"biosa\"", "G Eight",
                   rom("g8a", "b0000003") + rom("ba", "b0000001", "ba") + rom("ba2", "b0000004", "ba2")),
       {{SET_NONMERGED_BIOS_APART, kNewRoms + "Bios A [name: biosa]\n\n"},
        {SET_NONMERGED, kNonMerged + "G Eight [rebuild g8.zip]\n\n" + kNewRoms + "Bios A [name: biosa]\n\n"}}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pair for each case, freed at the end of the turn, so no case sees the games of
    // another.
    Loaded l;
    load(l, listing(c.oldMachines), listing(c.newMachines));
    // A failed load ends the whole test here, as the logs of a pair loaded in part would mean
    // nothing; the cases after it are not run.
    if (HasFatalFailure()) return;
    // EXPECT lets the other set types of the case run on after a mismatch, and the mode name tells
    // which one failed.
    for (const ModeLog& m : c.logs) EXPECT_EQ(logOf(l, m.setType), m.log) << modeName(m.setType);
  }
}

// An added game with a new ZIP: the additions list names it; its datafile
// entry holds what it brings: with -s its own ROMs, with -f its devices'
// ROMs after its own, with -n its parent's too.
TEST(SetTypeRules, AddedCloneAndItsDatafileEntry) {
  // The device and the parent stand in both listings, so dv1 and p1 are ROMs the old sets already
  // have.
  const std::string before = machine("dv", " isdevice=\"yes\"", "Dev", rom("dv1", "c0000001")) +
                             machine("p", "", "Parent", rom("p1", "c0000002"));
  // The new listing is the old one with q put after it, so the addition is the only change. Of its
  // ROMs only q1 has a CRC not seen before; p1 carries a merge name and dv1 comes in through the
  // device.
  const std::string after =
      before + machine("q", " cloneof=\"p\" romof=\"p\"", "Clone Q",
                       rom("q1", "c0000003") + rom("p1", "c0000002", "p1") + deviceRef("dv"));
  Loaded l;
  load(l, listing(before), listing(after));
  // load can only leave itself on a failure, so the test has to stop here on its own.
  ASSERT_FALSE(HasFatalFailure());
  // The log is the same in each mode checked: no rebuild line for p.zip, even where the merged ZIP
  // of p takes q1 in.
  const std::string added = kAdditions + "Clone Q [name: q - parent: p]\n\n";
  EXPECT_EQ(logOf(l, SET_SPLIT), added);
  EXPECT_EQ(logOf(l, SET_NONMERGED), added);
  EXPECT_EQ(logOf(l, SET_FULL_NONMERGED), added);
  // The merged ZIP of p gains q1, which the addition brings.
  EXPECT_EQ(logOf(l, SET_MERGED), added);
  // The file names in the header are those handed to writeUpdateDatafile below. The entry is q's
  // in all four datafiles, the merged one included, although there q1 goes into the ZIP of p.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n"
      "\t\t<name>Update from old.xml to new.xml</name>\n"
      "\t\t<description>ROMs needed to go from old.xml to new.xml</description>\n"
      "\t\t<author>Romdelta</author>\n\t</header>\n"
      "\t<game name=\"q\" cloneof=\"p\" romof=\"p\">\n\t\t<description>Clone Q</description>\n";
  const std::string q1 = "\t\t<rom name=\"q1\" size=\"16\" crc=\"c0000003\"/>\n";
  // Written out and not made with rom(), because the datafile puts merge after the CRC, while
  // rom() puts it before the size.
  const std::string p1 = "\t\t<rom name=\"p1\" size=\"16\" crc=\"c0000002\" merge=\"p1\"/>\n";
  const std::string dv1 = "\t\t<rom name=\"dv1\" size=\"16\" crc=\"c0000001\"/>\n";
  const std::string tail = "\t</game>\n</datafile>\n";
  // Only the ROM lines differ. Split and merged sets need q1 alone. A non-merged q.zip also holds
  // p1, and a full one dv1 too, so these are listed even though the old sets have them. The
  // parent's ROM comes first, although q's own machine element names q1 before p1.
  const struct {
    SetType setType;
    std::string datafile;
  } datafiles[] = {{SET_SPLIT, head + q1 + tail},
                   {SET_MERGED, head + q1 + tail},
                   {SET_NONMERGED, head + p1 + q1 + tail},
                   {SET_FULL_NONMERGED, head + p1 + q1 + dv1 + tail}};
  for (const auto& d : datafiles) {
    // Built anew for each set type, and before the datafile is written, since the writer takes the
    // entry's ROMs from it.
    SetTypeResult sets;
    buildSetTypeResult(d.setType, l.oldDat, l.newDat, l.changes, sets);
    EXPECT_EQ(captureLog([&](FILE* out) {
                writeUpdateDatafile(out, "old.xml", "new.xml", l.newDat, l.changes, nullptr, &sets);
              }),
              d.datafile)
        << modeName(d.setType);
  }
}

}  // namespace
