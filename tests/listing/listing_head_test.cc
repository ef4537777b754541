// What the first bytes of a pack's file tell: listing or not, a software
// list's name, the header name of a datafile, of a clrmamepro block and
// of a RomCenter DAT.
#include <gtest/gtest.h>

#include <string>

#include "listing/listing_head.h"

namespace {

// Runs listingHeadOf over the starts of many kinds of file and compares three results per row:
// whether it is a listing, the software list's name and the header name. The rows cover XML,
// listinfo and RomCenter text, some of it in UTF-16. The two software list flags are not part of
// the table and are checked after the loop.
struct HeadCase {
  const char* what;
  std::string bytes;
  // False does not mean that nothing was recognized: "<softwarelists>" is no listing, yet it sets
  // the softwareLists flag.
  bool listing;
  // Empty where no name is expected; the same holds for headerName.
  const char* listName;
  const char* headerName;
};

// The comment and the entity value hold "]" and ">" on purpose: a scan that stopped at the first
// of them would end inside the DOCTYPE and miss the root behind it.
const std::string kMameProlog =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE mame [\n<!ELEMENT mame (machine+)>\n"
    "<!ATTLIST mame build CDATA #IMPLIED>\n<!-- a ] and a > in a comment -->\n"
    "<!ENTITY x \"a ] > b\">\n]>\n";

// The text in UTF-16, little-endian (ASCII only).
std::string utf16le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    // The zero high byte comes second, so "D" becomes 44 00. No mark is added; the rows put FF FE
    // in front themselves.
    out.push_back('\0');
  }
  return out;
}

// The RomCenter rows fix an order of preference: the name in [DAT], the name in [CREDITS], the
// description in [DAT], then the one in [CREDITS]. An empty name counts as none, and a [DAT]
// section behind [GAMES] comes too late. Names come out as UTF-8: the single byte FC turns into C3
// BC, while a name already holding C3 BC stays as it is.
const HeadCase kHeads[] = {
    {"MAME's listing", kMameProlog + "<mame build=\"0.251\">\n<machine name=\"a\">", true, "", ""},
    {"a datafile with its header",
     "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n"
     "<datafile>\n\t<!-- made by hand -->\n\t<header>\n\t\t<name>Neo &amp; Geo &#x263A;</name>\n"
     "\t\t<description>x</description>\n\t</header>\n",
     true, "", "Neo & Geo \xE2\x98\xBA"},
    {"a datafile without a header", "<datafile>\n<game name=\"a\"><name>no</name></game>", true, "", ""},
    {"a header without a name", "<datafile><header><author>me</author></header><game name=\"a\"/>", true,
     "", ""},
    {"a software list",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelist SYSTEM \"softwarelist.dtd\">\n"
     "<softwarelist name='nes' description=\"Nintendo &quot;NES&quot;\">",
     true, "nes", ""},
    {"several software lists", "<softwarelists>\n<softwarelist name=\"a\">", false, "", ""},
    {"another root", "<?xml version=\"1.0\"?>\n<hashfile>\n", false, "", ""},
    {"a DTD", "<!ELEMENT softwarelist (software+)>\n", false, "", ""},
    {"a root past the bytes", "<?xml version=\"1.0\"?>\n<!DOCTYPE mame [\n<!ELEMENT", false, "", ""},
    {"listinfo games", "\n\ngame (\n\tname a\n)\n", true, "", ""},
    {"a listinfo header", "clrmamepro (\n\tname \"Sega - Mega Drive\"\n\tversion 1\n)\ngame (\n", true, "",
     "Sega - Mega Drive"},
    {"a bare header name", "clrmamepro (\n\tname MegaDrive\n)\n", true, "", "MegaDrive"},
    {"a header without a name", "clrmamepro (\n\tversion 2\n)\n", true, "", ""},
    {"machine and resource", "machine (\n", true, "", ""},
    {"resource", "resource ( name neogeo )", true, "", ""},
    {"no parenthesis on the line", "game\n(\n", false, "", ""},
    {"another statement", "emulator (\n\tname x\n)\n", false, "", ""},
    {"a README", "This pack holds the listings.\n", false, "", ""},
    {"empty", "", false, "", ""},
    {"a RomCenter DAT: [DAT] name first",
     "[CREDITS]\r\nname=Credits\r\ndescription=Long\r\n[DAT]\r\n  NAME = Neo Geo \r\n[GAMES]\r\n", true, "",
     "Neo Geo"},
    {"a RomCenter DAT: [CREDITS] name", "[CREDITS]\nname=Credits\n[DAT]\ndescription=D\n", true, "", "Credits"},
    {"a RomCenter DAT: [DAT] description", "[CREDITS]\ndescription=C\n[DAT]\nDescription=D\n", true, "", "D"},
    {"a RomCenter DAT: [CREDITS] description", "[credits]\ndescription=C\n[EMULATOR]\nname=E\n", true, "",
     "C"},
    {"a RomCenter DAT: no name before the games",
     "[DAT]\nversion=2.50\n[GAMES]\n[DAT]\nname=late\n", true, "", ""},
    {"a RomCenter DAT: a Windows-1252 name", "[DAT]\nname=J\xFCrgen \x80\n", true, "", "J\xC3\xBCrgen \xE2\x82\xAC"},
    {"a RomCenter DAT: a UTF-8 name", "[DAT]\nname=J\xC3\xBCrgen\n", true, "", "J\xC3\xBCrgen"},
    {"a RomCenter DAT: an empty name", "[DAT]\nname=\ndescription=D\n", true, "", "D"},
    {"a RomCenter DAT in UTF-16", "\xFF\xFE" + utf16le("[DAT]\r\nname=Wide\r\n"), true, "", "Wide"},
    {"brackets of another INI file", "[General]\nname=x\n", false, "", ""},
    {"UTF-16 with a mark", "\xFF\xFE" + utf16le("<datafile><header><name>N</name>"), true, "", "N"},
    {"UTF-16 big-endian without a mark", std::string("\0<\0m\0a\0m\0e\0>", 12), true, "", ""},
};

TEST(ListingHead, TellsListingsAndTheirNames) {
  // The checks do not stop the loop, so one run reports every failing row, each under its
  // description.
  for (const HeadCase& c : kHeads) {
    SCOPED_TRACE(c.what);
    const ListingHead h = listingHeadOf(c.bytes);
    EXPECT_EQ(h.listing, c.listing);
    EXPECT_EQ(h.listName, c.listName);
    EXPECT_EQ(h.headerName, c.headerName);
  }
  // The two roots differ by one letter, so matching a mere prefix would confuse them.
  EXPECT_TRUE(listingHeadOf("<softwarelists>").softwareLists);
  EXPECT_TRUE(listingHeadOf("<softwarelist name=\"a\"/>").softwareList);
}

}  // namespace
