// See growth_shapes.h.
//
// The listinfo shapes are given in games (or ROMs) and grow by four: many
// games sharing one ROM set (the rename search), many clones of one parent
// (duplicate ZIP names in the rebuild lists), one game with a long run of
// ROMs of one CRC text (the ROM walk's look-ahead), games without ROMs (all
// of signature 0), games whose signatures collide without equal ROM sets,
// many games of one name, one CRC text everywhere (the ROM index search),
// and an XML listing whose internal subset declares many entities that its
// tags refer to many times (the guard against undeclared entities). The
// XML shapes of one long token (a comment, an attribute value, a
// description) are given in bytes and grow by sixteen: the XML parser scans
// a token that is not complete again with every chunk it is handed, and
// only the reader's growing chunks keep that linear.
#include "growth_shapes.h"

#include <cstdio>

namespace {

std::string numbered(const char* pattern, size_t value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

GrowthListings renamedGamesSharingOneRomSet(size_t n) {
  const std::string roms =
      "\trom ( name a size 1 crc 0000000a )\n\trom ( name b size 1 crc 0000000b )\n";
  GrowthListings l;
  for (size_t i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname g%07zu\n", i) + roms + ")\n";
    l.newText += numbered("game (\n\tname h%07zu\n", i) + roms + ")\n";
  }
  return l;
}

GrowthListings clonesOfOneParent(size_t n) {
  GrowthListings l;
  l.oldText = "game (\n\tname p\n\trom ( name p1 size 1 crc 00000001 )\n)\n";
  l.newText = "game (\n\tname p2\n\trom ( name p1 size 1 crc 00000001 )\n)\n";
  for (size_t i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname c%07zu\n\tcloneof p\n", i) +
                 "\trom ( name p1 merge p1 size 1 crc 00000001 )\n" +
                 numbered("\trom ( name old%07zu size 1 crc ", i) + numbered("%08zu )\n)\n", i);
    l.newText += numbered("game (\n\tname c%07zu\n\tcloneof p2\n", i) +
                 "\trom ( name p1 size 1 crc 00000001 )\n" +
                 numbered("\trom ( name new%07zu size 1 crc ", i) + numbered("%08zu )\n)\n", i);
  }
  return l;
}

GrowthListings longRunOfOneCrc(size_t n) {
  GrowthListings l{"game (\n\tname g\n", "game (\n\tname g\n"};
  for (size_t i = 0; i < n; ++i) {
    l.oldText += numbered("\trom ( name a%07zu size 1 crc cccccccc )\n", i);
    l.newText += std::string("\trom ( name ") + (i % 3 == 0 ? 'a' : 'b') +
                 numbered("%07zu size 1 crc cccccccc )\n", i);
  }
  l.oldText += ")\n";
  l.newText += ")\n";
  return l;
}

GrowthListings renamedGamesWithoutRoms(size_t n) {
  GrowthListings l;
  for (size_t i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname g%07zu\n)\n", i);
    l.newText += numbered("game (\n\tname h%07zu\n)\n", i);
  }
  return l;
}

GrowthListings collidingSignatures(size_t n) {
  GrowthListings l{"", "game (\n\tname n\n"};
  for (size_t i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname g%07zu\n)\n", i);
    l.newText += numbered("\trom ( name r%07zu size 1 )\n", i);
  }
  l.newText += ")\n";
  return l;
}

GrowthListings gamesOfOneName(size_t n) {
  GrowthListings l;
  for (size_t i = 0; i < n; ++i) {
    l.oldText += numbered("game (\n\tname dup\n\trom ( name r size 1 crc %08zu )\n)\n", i);
    l.newText += numbered("game (\n\tname dup\n\trom ( name r size 1 crc %08zu )\n)\n", i + n / 2);
  }
  return l;
}

GrowthListings oneCrcEverywhere(size_t n) {
  GrowthListings l;
  for (size_t i = 0; i < n; ++i) {
    const std::string head = numbered("game (\n\tname g%07zu\n", i) +
                             numbered("\trom ( name r%07zu size 1 crc 12345678 )\n", i);
    l.oldText += head + ")\n";
    l.newText += head + "\trom ( name extra size 1 crc 12345678 )\n)\n";
  }
  return l;
}

// n entities declared in the internal subset of a document whose DOCTYPE
// names an external subset, and n references to the last one in each kept
// start tag.
GrowthListings manyEntityReferences(size_t n) {
  std::string declarations, references;
  for (size_t i = 0; i < n; ++i) declarations += numbered("<!ENTITY e%zu \"a\">\n", i);
  for (size_t i = 0; i < n; ++i) references += numbered("&e%zu;", n - 1);
  const std::string text = "<!DOCTYPE mame SYSTEM \"mame.dtd\" [\n" + declarations +
                           "]>\n<mame><machine name=\"g\" year=\"" + references +
                           "\"><rom name=\"r\" size=\"1\" crc=\"1\" region=\"" + references +
                           "\"/></machine></mame>\n";
  return {text, text};
}

// One machine, one token of `bytes` bytes, the same listing on both sides.
GrowthListings longComment(size_t bytes) {
  const std::string text = "<mame><!--" + std::string(bytes, 'a') + "--><machine name=\"g\"/></mame>\n";
  return {text, text};
}

GrowthListings longAttributeValue(size_t bytes) {
  const std::string text =
      "<mame><machine name=\"g\" year=\"" + std::string(bytes, '1') + "\"/></mame>\n";
  return {text, text};
}

GrowthListings longDescriptionText(size_t bytes) {
  const std::string text = "<mame><machine name=\"g\"><description>" + std::string(bytes, 'd') +
                           "</description></machine></mame>\n";
  return {text, text};
}

}  // namespace

const GrowthShape kGrowthShapes[] = {
    {"RenamedGamesSharingOneRomSet", renamedGamesSharingOneRomSet, 20000, 4},
    {"ClonesOfOneParent", clonesOfOneParent, 20000, 4},
    {"LongRunOfOneCrc", longRunOfOneCrc, 40000, 4},
    {"RenamedGamesWithoutRoms", renamedGamesWithoutRoms, 40000, 4},
    {"CollidingSignatures", collidingSignatures, 20000, 4},
    {"GamesOfOneName", gamesOfOneName, 20000, 4},
    {"OneCrcEverywhere", oneCrcEverywhere, 20000, 4},
    {"XmlManyEntityReferences", manyEntityReferences, 20000, 4},
    {"XmlLongComment", longComment, size_t{4} << 20, 16},
    {"XmlLongAttributeValue", longAttributeValue, size_t{4} << 20, 16},
    {"XmlLongDescriptionText", longDescriptionText, size_t{4} << 20, 16},
};
const size_t kGrowthShapeCount = sizeof kGrowthShapes / sizeof kGrowthShapes[0];
