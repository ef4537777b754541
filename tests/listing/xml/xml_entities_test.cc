// Entities the parser cannot expand. A document whose DOCTYPE names an
// external subset may leave a reference undeclared; the parser then drops
// it silently from an attribute value and skips it in text. Where the
// value is kept (game name, cloneof, ROM attributes, description) the
// listing fails to load with the line of the reference; elsewhere it is
// passed over like the rest of that element. Entities declared in the
// internal subset expand as usual.
#include <gtest/gtest.h>

#include <string>

#include "listing/listing.h"
#include "listing/xml/xml_reader.h"

namespace {

TEST(XmlEntities, DeclaredOnesExpandAndPassedOverOnesDoNoHarm) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE datafile PUBLIC \"-//Romdelta//DTD Test//EN\" "
      "\"datafile.dtd\" [\n"
      "<!ENTITY eacute \"&#233;\">\n<!ENTITY ext SYSTEM \"ext.xml\">\n]>\n"
      "<datafile>\n<header><author>&ntilde;</author></header>\n"
      "<game name=\"caf&eacute;\" cloneof=\"&#x63;af&amp;\"><description>Caf&eacute;"
      "</description><manufacturer>&ntilde;&ext;</manufacturer>"
      "<video orientation=\"&ntilde;\"/>"
      "<rom name=\"r&eacute;\" merge=\"&lt;m&gt;\" size=\"&#49;\" crc=\"&quot;&apos;\"/></game>\n"
      "</datafile>\n";
  Dat dat;
  XmlError error;
  ASSERT_EQ(parseXmlListing(dat, xml, error), 0) << error.line << ": " << error.message;
  ASSERT_EQ(dat.games.size(), 1u);
  const Game& g = dat.games[0];
  EXPECT_EQ(g.name, "caf\xC3\xA9");
  EXPECT_EQ(g.parentName, "caf&");
  EXPECT_EQ(g.description, "Caf\xC3\xA9");
  ASSERT_EQ(dat.roms.size(), 1u);
  EXPECT_EQ(dat.roms[0].name, "r\xC3\xA9");
  EXPECT_EQ(dat.roms[0].merge, "<m>");
  EXPECT_EQ(dat.roms[0].size, "1");
  EXPECT_EQ(dat.roms[0].crc, "\"'");
}

struct EntityErrorCase {
  const char* label;
  std::string xml;
  long line;
  std::string message;
};

const EntityErrorCase kErrorCases[] = {
    {"external subset: unknown entity in a game name",
     "<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>\n<game name=\"caf&eacute;\"/>\n"
     "</datafile>\n",
     3, "undefined entity"},
    {"external subset: unknown entity in a cloneof",
     "<!DOCTYPE mame SYSTEM \"mame.dtd\">\n<mame>\n<machine name=\"a\"\n cloneof=\"&x;\"/>\n"
     "</mame>\n",
     3, "undefined entity"},
    {"external subset: unknown entity in a ROM name, beside a declared one",
     "<!DOCTYPE datafile SYSTEM \"datafile.dtd\" [<!ENTITY ok \"fine\">]>\n<datafile>\n"
     "<game name=\"g\">\n<rom name=\"&ok;&amp;\"/>\n<rom name=\"&ok;&nope;\"/>\n</game>\n"
     "</datafile>\n",
     5, "undefined entity"},
    {"external subset: unknown entity in a description",
     "<!DOCTYPE datafile SYSTEM \"datafile.dtd\">\n<datafile>\n<game name=\"g\">\n"
     "<description>Caf\n&eacute;</description></game>\n</datafile>\n",
     5, "undefined entity"},
    {"external entity in a description",
     "<!DOCTYPE mame [\n<!ENTITY ext SYSTEM \"ext.xml\">\n]>\n<mame>\n<machine name=\"a\">"
     "<description>&ext;</description></machine>\n</mame>\n",
     5, "error in processing external entity reference"},
};

TEST(XmlEntities, UnknownOnesInKeptValuesStopTheLoad) {
  for (const EntityErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.label);
    Dat dat;
    XmlError error;
    ASSERT_EQ(parseXmlListing(dat, c.xml, error), 1);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(std::string(error.message), c.message);
  }
}

}  // namespace
