// The relations the readers keep (game_relations.h), read back from the
// indexed Dat of each reader: XML through the fast scanner and through
// expat alike (a romof, isbios="yes", isdevice="yes", device references in
// listing order, one naming no machine passed over, one naming the machine
// itself and one naming a machine that is no device kept), a DTD that
// makes "yes" the default mark (the fast scanner leaves it to expat, which
// applies it), listinfo's romof and resource blocks, RomCenter's romof field
// and [RESOURCES] section; and biosSetOf on chains that loop.
#include <gtest/gtest.h>

#include <string>

#include "listing/dat/dat_index.h"
#include "listing/dat/game_relations.h"
#include "listing/dat_text.h"
#include "listing/listing.h"
#include "listing/romcenter/romcenter_reader.h"
#include "listing/xml/xml_reader.h"

namespace {

// One line per game: name, B and D for its marks, "romof=" the name of the
// game its romof resolved to, "uses" the names of its devices in order.
std::string relationsOf(const Dat& dat) {
  std::string out;
  for (const Game& game : dat.games) {
    out += std::string(game.name);
    if (game.flags & GAME_BIOS) out += " B";
    if (game.flags & GAME_DEVICE) out += " D";
    if (game.romof != kNoGame) out += " romof=" + std::string(dat.games[game.romof].name);
    if (game.deviceRefCount) {
      out += " uses";
      for (uint32_t d : deviceRefsOf(dat, game)) out += " " + std::string(dat.games[d].name);
    }
    out += "\n";
  }
  return out;
}

const char kXml[] =
    "<?xml version=\"1.0\"?>\n<mame build=\"t\">\n"
    "\t<machine name=\"zgame\" romof=\"bios\">\n\t\t<description>Z</description>\n"
    "\t\t<rom name=\"z1\" size=\"1\" crc=\"00000001\"/>\n"
    "\t\t<device_ref name=\"cpu\"/>\n\t\t<device_ref name=\"nothing\"/>\n"
    "\t\t<device_ref name=\"snd\"/>\n\t\t<device_ref name=\"cpu\"/>\n\t</machine>\n"
    "\t<machine name=\"bios\" isbios=\"yes\" isdevice=\"no\">\n\t\t<description>B</description>\n\t</machine>\n"
    "\t<machine name=\"snd\" isdevice=\"yes\">\n\t\t<description>S</description>\n"
    "\t\t<device_ref name=\"snd\"/>\n\t\t<device_ref name=\"zgame\"/>\n\t</machine>\n"
    "\t<machine name=\"cpu\" isdevice=\"yes\" romof=\"cpu\">\n\t\t<description>C</description>\n\t</machine>\n"
    "\t<machine name=\"clone\" cloneof=\"zgame\" romof=\"nosuch\">\n\t\t<description>K</description>\n"
    "\t</machine>\n"
    "</mame>\n";

const char kXmlRelations[] =
    "bios B\n"
    "clone\n"
    "cpu D\n"
    "snd D uses snd zgame\n"
    "zgame romof=bios uses cpu snd cpu\n";

TEST(GameRelations, BothXmlReadersKeepThem) {
  Dat fast, expat;
  XmlError error;
  ASSERT_EQ(parseXmlListing(fast, kXml, error), 0) << error.message;
  EXPECT_EQ(relationsOf(fast), kXmlRelations);
  ASSERT_EQ(parseXmlListingExpat(expat, kXml, error), 0) << error.message;
  EXPECT_EQ(relationsOf(expat), kXmlRelations);
  freeDat(fast);
  freeDat(expat);
}

TEST(GameRelations, ADtdDefaultOfYesMarksEveryMachine) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE mame [\n<!ELEMENT mame (machine)*>\n"
      "<!ATTLIST machine isbios (yes|no) \"yes\">\n]>\n<mame>\n"
      "\t<machine name=\"a\"><description>A</description></machine>\n"
      "\t<machine name=\"b\" isbios=\"no\"><description>B</description></machine>\n</mame>\n";
  for (bool useFast : {true, false}) {
    Dat dat;
    XmlError error;
    ASSERT_EQ(useFast ? parseXmlListing(dat, xml, error) : parseXmlListingExpat(dat, xml, error), 0) << error.message;
    EXPECT_EQ(relationsOf(dat), "a B\nb\n") << (useFast ? "fast" : "expat");
    freeDat(dat);
  }
}

TEST(GameRelations, ListinfoRomofAndResourceBlocks) {
  Dat dat;
  parseListing(dat,
               "resource (\n\tname neogeo\n\tdescription \"Neo\"\n\trom ( name n1 size 1 crc 00000001 )\n)\n"
               "game (\n\tname mslug\n\tdescription \"Slug\"\n\tromof neogeo\n"
               "\trom ( name n1 merge n1 size 1 crc 00000001 )\n)\n"
               "game (\n\tname mslugj\n\tdescription \"Slug J\"\n\tcloneof mslug\n\tromof mslug\n)\n");
  EXPECT_EQ(relationsOf(dat), "mslug romof=neogeo\nmslugj romof=mslug\nneogeo B\n");
  freeDat(dat);
}

TEST(GameRelations, RomCenterRomofFieldAndResources) {
  const std::string sep = "\xC2\xAC";
  auto line = [&](std::initializer_list<const char*> fields) {
    std::string out = sep;
    for (const char* f : fields) out += std::string(f) + sep;
    return out + "\r\n";
  };
  const std::string text = "[CREDITS]\r\nauthor=a\r\n[DAT]\r\nversion=2.50\r\n[EMULATOR]\r\nrefname=x\r\n[RESOURCES]\r\n" +
                           line({"neogeo", "Neo", "neogeo", "Neo", "n1", "00000001", "1", "", ""}) + "[GAMES]\r\n" +
                           line({"mslug", "Slug", "mslug", "Slug", "n1", "00000001", "1", "neogeo", "n1"});
  Dat dat;
  RomCenterError error;
  ASSERT_EQ(readRomCenter(dat, text.data(), text.size(), error), 0);
  EXPECT_EQ(relationsOf(dat), "mslug romof=neogeo\nneogeo B\n");
  freeDat(dat);
}

TEST(GameRelations, BiosSetOfFollowsRomofOnceAroundALoop) {
  // a -> b -> c -> b (no BIOS set): none, after a few steps; d -> e (BIOS)
  // -> f (BIOS) -> e: e; a BIOS set's own BIOS set is the next one, never
  // itself.
  Dat dat;
  parseListing(dat,
               "game (\n\tname a\n\tromof b\n)\ngame (\n\tname b\n\tromof c\n)\ngame (\n\tname c\n\tromof b\n)\n"
               "game (\n\tname d\n\tromof e\n)\nresource (\n\tname e\n\tromof f\n)\n"
               "resource (\n\tname f\n\tromof e\n)\n");
  ASSERT_EQ(dat.games.size(), 6u);
  auto bios = [&](uint32_t g) {
    const uint32_t b = biosSetOf(dat, g);
    return b == kNoGame ? std::string("-") : std::string(dat.games[b].name);
  };
  EXPECT_EQ(bios(0) + bios(1) + bios(2) + bios(3) + bios(4) + bios(5), "---efe");
  freeDat(dat);
}

}  // namespace
