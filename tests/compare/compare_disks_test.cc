// The disk comparison of a pairing, through the real loader and matcher:
// each kind of disk change (unchanged, merge change, rename, change,
// addition, removal), undumped disks, SHA1s in either case, the order of
// a pairing's DiskChanges, games added and removed with their disks, and
// disks taking no part in the pairing. Each case is two small listings and
// the disk tables written out by hand: per GameDiskChange
// "old>new flags", per DiskChange "  kind old-disk>new-disk" (a disk as
// name/sha1[/merge], "-" for none).
#include <gtest/gtest.h>

#include <string>

#include "compare/compare.h"
#include "listing/listing.h"

namespace {

std::string diskName(const Disk* d) {
  if (!d) return "-";
  std::string s(d->name);
  s.append("/").append(d->sha1);
  if (!d->merge.empty()) s.append("/").append(d->merge);
  return s;
}

std::string kindOf(uint32_t flag) {
  switch (flag) {
    case CHG_DISK_RENAMED: return "renamed";
    case CHG_DISK_REMOVED: return "removed";
    case CHG_DISK_MERGE_CHANGED: return "merge";
    case CHG_DISK_CHANGED: return "changed";
    case CHG_DISK_ADDED: return "added";
  }
  return "?";
}

std::string describe(const Changes& changes) {
  std::string s;
  for (const GameDiskChange& c : changes.diskGames) {
    s += (c.oldGame ? std::string(c.oldGame->name) : "-") + ">" +
         (c.newGame ? std::string(c.newGame->name) : "-");
    char flags[16];
    std::snprintf(flags, sizeof flags, " %06x\n", c.flags);
    s += flags;
    for (const DiskChange& d : diskChangesOf(changes, c))
      s += "  " + kindOf(d.flags) + " " + diskName(d.oldDisk) + ">" + diskName(d.newDisk) + "\n";
  }
  return s;
}

struct DiskCase {
  const char* what;
  std::string oldText;
  std::string newText;
  std::string expected;
};

// A game block with one ROM of this CRC and these disk statements.
std::string game(const char* name, std::initializer_list<const char*> disks, const char* crc = "11111111",
                 const char* cloneof = nullptr) {
  std::string s = "game (\n\tname " + std::string(name) + "\n";
  if (cloneof) s += "\tcloneof " + std::string(cloneof) + "\n";
  s += "\trom ( name r size 1 crc " + std::string(crc) + " )\n";
  for (const char* d : disks) s += "\tdisk ( " + std::string(d) + " )\n";
  return s + ")\n";
}

const DiskCase kCases[] = {
    {"equal disks, SHA1 in another case: nothing", game("g", {"name a sha1 ABCD"}),
     game("g", {"name a sha1 abcd"}), ""},
    {"a merge name given", game("g", {"name a sha1 aa"}), game("g", {"name a merge pa sha1 aa"}),
     "g>g 040000\n  merge a/aa>a/aa/pa\n"},
    {"renamed", game("g", {"name a sha1 aa"}), game("g", {"name b sha1 AA"}),
     "g>g 010000\n  renamed a/aa>b/AA\n"},
    {"changed, and undumped to dumped",
     game("g", {"name a sha1 aa", "name u"}), game("g", {"name a sha1 bb", "name u sha1 cc"}),
     "g>g 080000\n  changed a/aa>a/bb\n  changed u/>u/cc\n"},
    {"undumped both times: unchanged; undumped disks never pair by SHA1",
     game("g", {"name u", "name v"}), game("g", {"name u", "name w"}),
     "g>g 120000\n  removed v/>-\n  added ->w/\n"},
    {"added and removed", game("g", {"name a sha1 aa"}), game("g", {"name b sha1 bb"}),
     "g>g 120000\n  removed a/aa>-\n  added ->b/bb\n"},
    {"a game whose only difference is a disk, every kind in the words' order",
     game("g", {"name keep sha1 00", "name m sha1 01", "name old sha1 02", "name gone sha1 03",
                "name ch sha1 04"}),
     game("g", {"name keep sha1 00", "name m merge p sha1 01", "name new sha1 02", "name ch sha1 05",
                "name add sha1 06"}),
     "g>g 1f0000\n  renamed old/02>new/02\n  removed gone/03>-\n  merge m/01>m/01/p\n"
     "  changed ch/04>ch/05\n  added ->add/06\n"},
    {"a rename is tried before a change of the same name",
     game("g", {"name a sha1 01", "name b sha1 02"}), game("g", {"name a sha1 02"}),
     "g>g 030000\n  renamed b/02>a/02\n  removed a/01>-\n"},
    {"two new disks of one old SHA1: the first renames, the second is added",
     game("g", {"name a sha1 01"}), game("g", {"name b sha1 01", "name c sha1 01"}),
     "g>g 110000\n  renamed a/01>b/01\n  added ->c/01\n"},
    {"a removed and an added game with their disks; a game without disks gives nothing",
     game("gone", {"name a sha1 01"}, "22222222") + game("plain", {}, "33333333"),
     game("fresh", {"name b sha1 02"}, "44444444"),
     "gone>- 020010\n  removed a/01>-\n->fresh 100008\n  added ->b/02\n"},
    {"a renamed game (same ROMs) with a changed disk: both game flags",
     game("g", {"name a sha1 01"}), game("h", {"name a sha1 02"}, "11111111", "p"),
     "g>h 080006\n  changed a/01>a/02\n"},
};

TEST(CompareDisks, EachKindOfChange) {
  for (const DiskCase& c : kCases) {
    SCOPED_TRACE(std::string(c.what) + "\n" + c.oldText + "---\n" + c.newText);
    Dat oldDat, newDat;
    parseListing(oldDat, c.oldText);
    parseListing(newDat, c.newText);
    Changes changes;
    matchGames(oldDat, newDat, changes, kSideBySidePairings, true);
    EXPECT_EQ(describe(changes), c.expected);
  }
}

// Disks take no part in pairing, and without withDisks the disk tables
// stay empty while the GameChange table is the same.
TEST(CompareDisks, DisksNeverDecideThePairing) {
  const std::string oldText = game("g", {"name a sha1 01"}) + game("h", {}, "22222222");
  const std::string newText = game("g", {"name a sha1 09"}) + game("k", {"name a sha1 01"}, "22222222");
  Dat oldDat, newDat, newAgain;
  parseListing(oldDat, oldText);
  parseListing(newDat, newText);
  parseListing(newAgain, newText);
  Changes with, without;
  matchGames(oldDat, newDat, with, kSideBySidePairings, true);
  matchGames(oldDat, newAgain, without);
  EXPECT_TRUE(without.diskGames.empty());
  EXPECT_TRUE(without.disks.empty());
  ASSERT_EQ(with.games.size(), without.games.size());
  for (size_t i = 0; i < with.games.size(); ++i) EXPECT_EQ(with.games[i].flags, without.games[i].flags) << i;
  // h was renamed to k (same ROMs) and gained k's disk; g's disk changed.
  EXPECT_EQ(describe(with), "g>g 080000\n  changed a/01>a/09\nh>k 100006\n  added ->a/01\n");
}

// Compared side by side, the disk tables are those of one thread.
TEST(CompareDisks, SideBySideGivesTheSameTables) {
  std::string oldText, newText;
  for (int i = 0; i < 64; ++i) {
    char name[16], crc[16], sha[16];
    std::snprintf(name, sizeof name, "g%02d", i);
    std::snprintf(crc, sizeof crc, "%08x", 0x100 + i);
    std::snprintf(sha, sizeof sha, "%04x", i);
    const std::string disk = "name d sha1 " + std::string(sha);
    oldText += game(name, {disk.c_str()}, crc);
    const std::string changed = "name d sha1 " + std::string(sha) + (i % 3 ? "" : "ff");
    newText += game(name, {changed.c_str()}, crc);
  }
  Dat oldDat, newDat, newAgain;
  parseListing(oldDat, oldText);
  parseListing(newDat, newText);
  parseListing(newAgain, newText);
  Changes one, two;
  matchGames(oldDat, newDat, one, kSideBySidePairings, true);
  matchGames(oldDat, newAgain, two, 2, true);
  EXPECT_EQ(one.diskGames.size(), 22u);
  EXPECT_EQ(describe(one), describe(two));
}

}  // namespace
