// The CHD lists of the set types (buildChdLists), from two small listinfo
// listings: where each way of storing sets keeps a disk (its game's folder,
// or, in split and merged sets, the parent's folder under the merge name),
// a parent renamed, a SHA1 needed in a second place, SHA1s in another case,
// undumped disks, and paths in byte order, each once. Each case gives the
// three lists written out by hand for both layouts.
#include <gtest/gtest.h>

#include <string>

#include "listing/listing.h"
#include "report/report.h"

namespace {

std::string game(const char* name, const char* cloneof, const char* crc,
                 std::initializer_list<const char*> disks) {
  std::string s = "game (\n\tname " + std::string(name) + "\n";
  if (*cloneof) s += "\tcloneof " + std::string(cloneof) + "\n";
  s += "\trom ( name r size 1 crc " + std::string(crc) + " )\n";
  for (const char* d : disks) s += "\tdisk ( " + std::string(d) + " )\n";
  return s + ")\n";
}

struct ListsCase {
  const char* what;
  std::string oldText;
  std::string newText;
  const char* ownFolders;      // toGet | toMove | notNeeded, "|" apart
  const char* mergedInParent;  // the same for split and merged sets
};

const ListsCase kCases[] = {
    {"a parent renamed: its folder moves; a clone's shared disk moves with it in merged sets",
     game("p", "", "11111111", {"name d sha1 aa"}) + game("c", "p", "22222222", {"name d merge d sha1 aa"}),
     game("q", "", "11111111", {"name d sha1 aa"}) + game("c", "q", "22222222", {"name d merge d sha1 aa"}),
     "|c/d.chd -> q/d.chd\n|", "|p/d.chd -> q/d.chd\n|"},
    {"a SHA1 needed in a second place, in another case; an undumped disk is no file",
     game("g", "", "11111111", {"name a sha1 AB", "name u"}),
     game("g", "", "11111111", {"name a sha1 ab", "name u"}) + game("h", "", "33333333", {"name b sha1 aB"}),
     "|g/a.chd -> h/b.chd\n|", "|g/a.chd -> h/b.chd\n|"},
    {"paths in byte order, each once",
     game("z", "", "11111111", {"name z sha1 01"}) + game("b", "", "22222222", {"name y sha1 02", "name x sha1 03"}),
     game("z", "", "11111111", {"name z sha1 09"}) + game("b", "", "22222222", {"name y sha1 08", "name x sha1 07"}) +
         game("B", "", "44444444", {"name w sha1 06"}),
     "B/w.chd\nb/x.chd\nb/y.chd\nz/z.chd\n||b/x.chd\nb/y.chd\nz/z.chd\n",
     "B/w.chd\nb/x.chd\nb/y.chd\nz/z.chd\n||b/x.chd\nb/y.chd\nz/z.chd\n"},
};

std::string listsOf(const Dat& oldDat, const Dat& newDat, ChdLayout layout) {
  ChdLists lists;
  buildChdLists(oldDat, newDat, layout, lists);
  return lists.toGet + "|" + lists.toMove + "|" + lists.notNeeded;
}

TEST(ChdLists, EachLayout) {
  for (const ListsCase& c : kCases) {
    SCOPED_TRACE(c.what);
    Dat oldDat, newDat;
    parseListing(oldDat, c.oldText);
    parseListing(newDat, c.newText);
    EXPECT_EQ(listsOf(oldDat, newDat, ChdLayout::kOwnFolders), c.ownFolders);
    EXPECT_EQ(listsOf(oldDat, newDat, ChdLayout::kMergedInParent), c.mergedInParent);
    EXPECT_EQ(listsOf(oldDat, newDat, ChdLayout::kNoLists), "||");
  }
}

}  // namespace
