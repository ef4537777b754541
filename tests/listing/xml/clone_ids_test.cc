// Parents named by id (cloneofid): each case is read by the XML reader as
// a whole (fast path first) and by expat alone, at the default sizes and
// with a fast-path buffer of a few bytes; every reading must give the
// parents written by hand ("name|description|parent|parent description",
// games in name order).
#include <gtest/gtest.h>

#include <string>

#include "listing/listing.h"
#include "listing/xml/dat_rom_lines.h"
#include "listing/xml/xml_reader.h"

namespace {

using xml_test::datRomLines;

struct IdCase {
  const char* label;
  std::string xml;
  std::string expected;
};

// The attributes go in as written, so a case controls their order, their escapes and whether an id
// is there at all. No ROM is added, hence "roms 0" in the expectations built from this alone.
std::string game(const char* attributes, const char* description) {
  return std::string("<game ") + attributes + "><description>" + description + "</description></game>\n";
}

// Rows are sorted by name while ids are looked up in file order, and the cases keep the two apart.
// With id 7 on z and then on a, the clone m gets z, although a sorts first. In the loop, a names
// id 2 and gets b, b gets c, and c gets a: one step each, never followed further. "&#233;" and the
// bytes C3 A9 are the same letter, so d finds b, while "0 1 " with its trailing blank doesn't
// match "0 1".
const IdCase kIdCases[] = {
    {"a clone before its parent and one after it",
     "<datafile>\n<header><name>N</name></header>\n" + game("name=\"b\" id=\"0002\" cloneofid=\"0001\"", "B") +
         game("name=\"a\" id=\"0001\"", "A") + game("name=\"c\" id=\"0003\" cloneofid=\"0001\"", "C") +
         "</datafile>\n",
     "games 3 roms 0 neogeo 0\na|A|a|A\nb|B|a|A\nc|C|a|A\n"},
    {"cloneof decides over cloneofid, written before or after it",
     "<datafile>" + game("name=\"a\" id=\"1\"", "A") + game("name=\"x\" id=\"2\"", "X") +
         game("name=\"b\" cloneofid=\"1\" cloneof=\"x\"", "B") + game("name=\"c\" cloneof=\"x\" cloneofid=\"1\"", "C") +
         "</datafile>",
     "games 4 roms 0 neogeo 0\na|A|a|A\nb|B|x|X\nc|C|x|X\nx|X|x|X\n"},
    {"an id no game holds, the game's own id, an empty id: the game is its own parent",
     "<datafile>" + game("name=\"a\" id=\"1\" cloneofid=\"9\"", "A") + game("name=\"b\" id=\"2\" cloneofid=\"2\"", "B") +
         game("name=\"c\" cloneofid=\"\"", "C") + "</datafile>",
     "games 3 roms 0 neogeo 0\na|A|a|A\nb|B|b|B\nc|C|c|C\n"},
    {"an empty id is an id like any other",
     "<datafile>" + game("name=\"a\" id=\"\"", "A") + game("name=\"c\" cloneofid=\"\"", "C") + "</datafile>",
     "games 2 roms 0 neogeo 0\na|A|a|A\nc|C|a|A\n"},
    {"two games with one id: the first in the file holds it",
     "<datafile>" + game("name=\"z\" id=\"7\"", "Z") + game("name=\"a\" id=\"7\"", "A") +
         game("name=\"m\" cloneofid=\"7\"", "M") + "</datafile>",
     "games 3 roms 0 neogeo 0\na|A|a|A\nm|M|z|Z\nz|Z|z|Z\n"},
    {"a chain that loops is kept as written",
     "<datafile>" + game("name=\"a\" id=\"1\" cloneofid=\"2\"", "A") + game("name=\"b\" id=\"2\" cloneofid=\"3\"", "B") +
         game("name=\"c\" id=\"3\" cloneofid=\"1\"", "C") + "</datafile>",
     "games 3 roms 0 neogeo 0\na|A|b|B\nb|B|c|C\nc|C|a|A\n"},
    {"ids with blanks, references and non-ASCII text are compared as text",
     "<mame>" + game("name=\"a\" id=\"0 1\"", "A") + game("name=\"b\" id=\"&#233;\"", "B") +
         game("name=\"c\" cloneofid=\"0 1\"", "C") + game("name=\"d\" cloneofid=\"\xC3\xA9\"", "D") +
         game("name=\"e\" cloneofid=\"01\"", "E") + game("name=\"f\" cloneofid=\"0 1 \"", "F") + "</mame>",
     "games 6 roms 0 neogeo 0\na|A|a|A\nb|B|b|B\nc|C|a|A\nd|D|b|B\ne|E|e|E\nf|F|f|F\n"},
    {"machine elements of a MAME listing",
     "<mame><machine name=\"p\" id=\"10\"><description>P</description></machine>"
     "<machine name=\"q\" cloneofid=\"10\"><description>Q</description></machine></mame>",
     "games 2 roms 0 neogeo 0\np|P|p|P\nq|Q|p|P\n"},
    {"an id inside an element the reader passes over names no game",
     "<datafile><header id=\"1\"/><game name=\"a\"><rom name=\"r\" id=\"1\"/></game>" +
         game("name=\"b\" cloneofid=\"1\"", "B") + "</datafile>",
     "games 2 roms 1 neogeo 0\na||a|\n  |r||\nb|B|b|B\n"},
};

TEST(CloneIds, ParentNamedByIdInBothReaders) {
  for (const IdCase& c : kIdCases) {
    SCOPED_TRACE(c.label);
    // Zero stands for the default sizes and is never passed on as a size. Five bytes is shorter
    // than any of the tags, so each one is split across buffers.
    for (size_t buffer : {size_t{0}, size_t{5}}) {
      XmlChunkSizes sizes;
      // Only the fast path's buffer shrinks; expat's chunk sizes keep their defaults in both
      // rounds.
      if (buffer) sizes.fastBuffer = buffer;
      Dat whole, expat;
      XmlError error;
      ASSERT_EQ(parseXmlListing(whole, c.xml, error, sizes), 0) << error.message;
      EXPECT_EQ(datRomLines(whole), c.expected);
      // Expat alone must match the same handwritten text, not just the first reader's result, so
      // an error shared by both readers would still show.
      ASSERT_EQ(parseXmlListingExpat(expat, c.xml, error, sizes), 0) << error.message;
      EXPECT_EQ(datRomLines(expat), c.expected);
    }
  }
}

// A software list names parents by cloneof alone: its ids are passed over.
TEST(CloneIds, SoftwareListsKeepCloneofAlone) {
  // The ids would match if they were read: b names id 1, which a holds. The helper above can't be
  // used here because it writes game elements.
  const std::string xml =
      "<softwarelist name=\"l\"><software name=\"a\" id=\"1\"/>"
      "<software name=\"b\" cloneofid=\"1\"/></softwarelist>";
  Dat dat;
  XmlError error;
  ASSERT_EQ(parseXmlListing(dat, xml, error), 0);
  // b is its own parent, where a datafile with the same ids would give it a. The descriptions are
  // empty because the elements have none.
  EXPECT_EQ(datRomLines(dat), "games 2 roms 0 neogeo 0\na||a|\nb||b|\n");
}

}  // namespace
