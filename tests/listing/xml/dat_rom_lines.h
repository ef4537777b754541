// A loaded Dat shown as text for the XML reader tests that compare games
// and ROMs alone: the first line "games G roms R neogeo N", then per game
// in table order "name|description|parent name|parent description" and
// per ROM of its run "  crc|name|merge|size". Values are written as they
// are held, so an expectation states every byte the reader kept.
#ifndef ROMDELTA_TESTS_LISTING_XML_DAT_ROM_LINES_H_
#define ROMDELTA_TESTS_LISTING_XML_DAT_ROM_LINES_H_

#include <string>

#include "listing/listing.h"

namespace xml_test {

inline std::string datRomLines(const Dat& dat) {
  std::string s = "games " + std::to_string(dat.gameCount) + " roms " +
                  std::to_string(dat.romCount) + " neogeo " + std::to_string(dat.neogeoCount) +
                  "\n";
  for (const Game& g : dat.games) {
    s += std::string(g.name) + "|" + std::string(g.description) + "|" +
         std::string(g.parentName) + "|" + std::string(g.parentDescription) + "\n";
    for (const Rom& r : romsOf(dat, g))
      s += "  " + std::string(r.crc) + "|" + std::string(r.name) + "|" + std::string(r.merge) +
           "|" + std::string(r.size) + "\n";
  }
  return s;
}

}  // namespace xml_test

#endif  // ROMDELTA_TESTS_LISTING_XML_DAT_ROM_LINES_H_
