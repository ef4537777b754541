// See listing_text.h. The detection runs the loader's own readListingStart
// over a memory stream, so both take the same decision.
#include "listing_text.h"

#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "listing/listing.h"
#include "listing/listing_format.h"
#include "listing/xml/xml_reader.h"

bool looksLikeXml(std::string_view text) {
  std::string copy(text);
  FILE* f = fmemopen(copy.data(), copy.size(), "r");
  FUZZ_CHECK(f != nullptr);
  std::string start;
  const bool xml = readListingStart(f, start);
  std::fclose(f);
  FUZZ_CHECK(text.substr(0, start.size()) == start);
  return xml;
}

bool loadListingText(Dat& dat, std::string_view text) {
  if (!looksLikeXml(text)) {
    parseListing(dat, text);
    return true;
  }
  XmlError error;
  if (parseXmlListing(dat, text, error) == 0) return true;
  FUZZ_CHECK(error.message != nullptr && error.message[0] != '\0');
  FUZZ_CHECK(error.line >= 0);
  FUZZ_CHECK(dat.games.empty() && dat.roms.empty() && dat.valueBlocks.empty());
  return false;
}
