// Tests of matchGames: every case of the game walk, the additions pass, the
// order of the GameChanges, the GAME_MATCHED marks, and the structural
// invariants of the change tables over every case.
//
// Each case is an old and a new listing as listinfo text, loaded by the
// real loader; the expected change table (rendering of change_table.h) was
// worked out by hand from the walk's rules. A CRC text such as "s1" stands
// for a ROM set: games whose ROMs carry the same CRC texts share a
// signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/change_table.h"
#include "compare/compare.h"
#include "listing/listing.h"

namespace {

// One row of the table below. The strings are literals, so rows need no setup and none can affect
// another. The loop in GameWalkCasesAndOrder feeds both listings to the loader and compares the
// rendered result with the expected text character by character, so spacing and line ends count.
struct MatchCase {
  const char* label;
  // Games may stand in any order here, because the expected rows follow name order, not file
  // order. An empty string is a listing without games, which makes every game of the other side an
  // addition or a removal.
  const char* oldListing;
  const char* newListing;
  // A game row is old name, new name and flags in hex, with "-" for a missing side. The rows show
  // 0002 renamed, 0004 parent changed, 0008 added, 0010 removed, 0040 ROM renamed, 0200 ROM added
  // and 0400 ROM removed. Indented rows are the ROM changes of the game above, as crc:name, and
  // their flags are also set on the game: 0400 and 0200 give 0600. An empty string means that
  // nothing changed.
  const char* expected;
};

// In the labels, E means a new game has the old name, O that none has. E1: the signatures are
// equal too. E2: they differ, but the old ROM set is found under another name. E3: it is found
// nowhere, so the same-named games are paired. O1: the set is found, a rename. O2: it is not, a
// removal. For E2, old x with s1 meets new x with s2 and new y with s1: x pairs with y (0006), and
// new x is left over as an addition (0008).
const MatchCase kMatchCases[] = {
    {"identical listings: every pairing is E1 and gives nothing",
     "game (\nname p\ndescription \"Parent\"\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname c\ncloneof p\nromof p\nrom ( name a merge a size 1 crc s1 )\n"
     "rom ( name b size 1 crc s2 )\n)\n"
     "game (\nname e\n)\n",
     "game (\nname p\ndescription \"Parent\"\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname c\ncloneof p\nromof p\nrom ( name a merge a size 1 crc s1 )\n"
     "rom ( name b size 1 crc s2 )\n)\n"
     "game (\nname e\n)\n",
     ""},
    {"descriptions, parent descriptions, sizes and statement order never count",
     "game (\nname p\ndescription \"Old parent\"\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname c\ndescription \"Old clone\"\ncloneof p\n"
     "rom ( name a merge a size 1 crc s1 )\nrom ( name b size 2 crc s2 )\n)\n",
     "game (\nname c\ndescription \"New clone\"\ncloneof p\n"
     "rom ( name b size 3 crc s2 )\nrom ( name a merge a size 4 crc s1 )\n)\n"
     "game (\nname p\ndescription \"New parent\"\nrom ( name a size 5 crc s1 )\n)\n",
     ""},
    {"O1: renamed game with unchanged ROMs, no addition",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n", "x y 0006\n"},
    {"O1: renamed clone keeping its parent, with a renamed ROM",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname x\ncloneof p\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname y\ncloneof p\nrom ( name b size 1 crc s1 )\n)\n",
     "x y 0042\n  s1:a s1:b 0040\n"},
    {"O2: renamed with other ROMs: removal, then addition",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname y\nrom ( name a size 1 crc s2 )\n)\n", "x - 0010\n- y 0008\n"},
    {"E3: ROMs changed under the same name, old set nowhere",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname x\nrom ( name a size 1 crc s2 )\n)\n",
     "x x 0600\n  s1:a s2:a 0400\n  - s2:a 0200\n"},
    {"E1 pairing that differs in parent and ROM name, beside an added parent",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname x\ncloneof p\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname p\nrom ( name z size 1 crc s0 )\n)\n"
     "game (\nname q\nrom ( name y size 1 crc s9 )\n)\n"
     "game (\nname x\ncloneof q\nrom ( name b size 1 crc s1 )\n)\n",
     "x x 0044\n  s1:a s1:b 0040\n- q 0008\n"},
    {"E2: name reused, old X paired with new Y, new X added",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname x\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n",
     "x y 0006\n- x 0008\n"},
    {"E2 keeps the new position: the next old game of that name meets new X",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname x\nrom ( name d size 1 crc s4 )\n)\n",
     "game (\nname x\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n",
     "x y 0006\nx x 0600\n  s4:d s2:b 0200\n  s4:d - 0400\n"},
    {"E2 then E3 on the game found: one new game in two pairings",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname y\nrom ( name c size 1 crc s3 )\n)\n",
     "game (\nname x\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname y\nrom ( name a size 1 crc s1 )\n)\n",
     "x y 0006\ny y 0600\n  s3:c s1:a 0200\n  s3:c - 0400\n- x 0008\n"},
    {"two old games paired with one new game",
     "game (\nname u\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname v\nrom ( name b size 1 crc s1 )\n)\n",
     "game (\nname w\nrom ( name a size 1 crc s1 )\n)\n", "u w 0006\nv w 0046\n  s1:b s1:a 0040\n"},
    {"O2: a ROM-less old game is removed, though a ROM-less new game is there to be added",
     "game (\nname a\n)\ngame (\nname k\nrom ( name x size 1 crc s1 )\n)\n",
     "game (\nname b\n)\ngame (\nname k\nrom ( name x size 1 crc s1 )\n)\n",
     "a - 0010\n- b 0008\n"},
    {"O2: an old game of undumped ROMs only is removed, a new one of the same shape added",
     "game (\nname x\nrom ( name a size 1 )\nrom ( name c size 1 )\n)\n"
     "game (\nname k\nrom ( name x size 1 crc s1 )\n)\n",
     "game (\nname k\nrom ( name x size 1 crc s1 )\n)\n"
     "game (\nname y\nrom ( name b size 1 )\nrom ( name d size 1 )\n)\n",
     "x - 0010\n- y 0008\n"},
    {"E3, not E2: an undumped-only old game pairs with its successor that gained the dump",
     "game (\nname x\nrom ( name a size 1 )\n)\n",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname y\nrom ( name b size 1 )\n)\n",
     "x x 0600\n  :a s1:a 0400\n  - s1:a 0200\n- y 0008\n"},
    {"E3, not E2: a ROM-less old game pairs with its successor that gained ROMs",
     "game (\nname x\n)\n",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname y\n)\n",
     "x x 0200\n  - s1:a 0200\n- y 0008\n"},
    {"O1: a set of an undumped and a dumped ROM is found whole, not by its dumped ROM alone",
     "game (\nname x\nrom ( name a size 1 )\nrom ( name b size 1 crc s1 )\n)\n",
     "game (\nname w\nrom ( name b size 1 crc s1 )\n)\n"
     "game (\nname y\nrom ( name a size 1 )\nrom ( name b size 1 crc s1 )\n)\n",
     "x y 0006\n- w 0008\n"},
    {"E1: same-named ROM-less games pair by name; another ROM-less new game is added",
     "game (\nname d\n)\n",
     "game (\nname c\n)\ngame (\nname d\n)\n",
     "- c 0008\n"},
    {"a removed game with the ROM set of a surviving game is paired as a rename",
     "game (\nname keep\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname lost\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname keep\nrom ( name a size 1 crc s1 )\n)\n", "lost keep 0006\n"},
    {"several new games with the signature: the first by name is found",
     "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname n\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n",
     "x m 0006\n- n 0008\n"},
    {"an addition sorting before every old name comes after the walk",
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname q\nrom ( name d size 1 crc s4 )\n)\n",
     "game (\nname a\nrom ( name b size 1 crc s2 )\n)\n"
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n",
     "q - 0010\n- a 0008\n"},
    {"additions in name order, whether passed before or after the old table ran out",
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n",
     "game (\nname z\nrom ( name c size 1 crc s3 )\n)\n"
     "game (\nname m\nrom ( name a size 1 crc s1 )\n)\n"
     "game (\nname a\nrom ( name b size 1 crc s2 )\n)\n",
     "- a 0008\n- z 0008\n"},
    {"every case in one walk, additions in name order at the end",
     "game (\nname a\nrom ( name a1 size 1 crc s1 )\n)\n"
     "game (\nname c\nrom ( name c1 size 1 crc s3 )\n)\n"
     "game (\nname d\nrom ( name d1 size 1 crc s4 )\n)\n"
     "game (\nname f\nrom ( name f1 size 1 crc s6 )\n)\n",
     "game (\nname f\nrom ( name f1 size 1 crc s7 )\n)\n"
     "game (\nname e\nrom ( name e1 size 1 crc s5 )\n)\n"
     "game (\nname d\nrom ( name d1 size 1 crc s4 )\n)\n"
     "game (\nname b\nrom ( name a1 size 1 crc s1 )\n)\n"
     "game (\nname 0up\nrom ( name u1 size 1 crc s8 )\n)\n",
     "a b 0006\nc - 0010\nf f 0600\n  s6:f1 s7:f1 0400\n  - s7:f1 0200\n- 0up 0008\n- e 0008\n"},
    {"empty old listing: every new game added, in name order", "",
     "game (\nname b\nrom ( name a size 1 crc s2 )\n)\n"
     "game (\nname a\nrom ( name a size 1 crc s1 )\n)\n",
     "- a 0008\n- b 0008\n"},
    {"empty new listing: every old game removed, in name order",
     "game (\nname b\nrom ( name a size 1 crc s2 )\n)\n"
     "game (\nname a\n)\n",
     "", "a - 0010\nb - 0010\n"},
    {"both listings empty", "", "", ""},
};

// Two ROM columns filled in an expected row do not mean that the two ROMs belong together; the
// flag decides. Old s4:d against new s2:b gives "s4:d s2:b 0200" first, since s2 sorts before s4
// and is an addition, and then "s4:d - 0400" once the new side has run out.
TEST(MatchGames, GameWalkCasesAndOrder) {
  for (const MatchCase& c : kMatchCases) {
    // All rows share the same checks, so without the label a failure would not tell which row it
    // came from.
    SCOPED_TRACE(c.label);
    // Declared inside the loop because matchGames marks the new games it pairs, and marks left
    // from one row must not reach the next. The rows in changes point into these game tables, so
    // both listings have to outlive every check below.
    Dat oldDat, newDat;
    parseListing(oldDat, c.oldListing);
    parseListing(newDat, c.newListing);
    Changes changes;
    const int64_t count = matchGames(oldDat, newDat, changes);
    // The checks are EXPECT, not ASSERT, so a wrong table still gets its structure examined and
    // the remaining rows still run.
    EXPECT_EQ(renderChanges(changes), c.expected);
    expectChangeInvariants(oldDat, newDat, changes);
    // The returned count is checked against the tables as well, since the rendering does not show
    // it.
    expectMatchResult(oldDat, newDat, changes, count);
  }
}

// A caller may pass in a Changes that already holds rows; they must not survive into the result or
// be counted.
TEST(MatchGames, StartsFromEmptyTables) {
  Dat oldDat, newDat;
  parseListing(oldDat, "game (\nname x\nrom ( name a size 1 crc s1 )\n)\n");
  // Same name and CRC but another ROM name: the games pair directly and differ in one ROM, which
  // puts one row in each table. Identical listings would leave both tables empty and test less.
  parseListing(newDat, "game (\nname x\nrom ( name b size 1 crc s1 )\n)\n");
  Changes changes;
  // Two game rows and five ROM rows are more than the one of each that this match produces, so
  // appending to them or overwriting only the front would both show.
  changes.games.resize(2);
  changes.roms.resize(5);
  // One GameChange holding one RomChange returns 1, so the result is not the sum of the two
  // tables, and the two stale game rows are not in it.
  EXPECT_EQ(matchGames(oldDat, newDat, changes), 1);
  EXPECT_EQ(renderChanges(changes), "x x 0040\n  s1:a s1:b 0040\n");
  // A GameChange stores the position of its ROM run, so a run appended behind the five stale rows
  // would start at 5 instead of at the front of the table.
  expectChangeInvariants(oldDat, newDat, changes);
}

}  // namespace
