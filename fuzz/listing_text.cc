// See listing_text.h. The detection runs the loader's own readListingStart
// over a memory stream, so both take the same decision.
#include "listing_text.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "memory_file.h"
#include "listing/listing.h"
#include "listing/listing_format.h"
#include "input/utf16_text.h"
#include "listing/romcenter/romcenter_head.h"
#include "listing/romcenter/romcenter_reader.h"
#include "listing/xml/xml_reader.h"

namespace {

ListingFormat formatOf(std::string_view text) {
  std::string copy(text);
  FILE* f = openReading(copy);
  FUZZ_CHECK(f != nullptr);
  std::string start;
  const ListingFormat format = readListingStart(f, start);
  std::fclose(f);
  // Whatever start receives must be a prefix of the text; a start longer than the text fails too.
  FUZZ_CHECK(text.substr(0, start.size()) == start);
  return format;
}

}  // namespace

bool looksLikeXml(std::string_view text) { return formatOf(text) == ListingFormat::kXml; }

bool loadListingText(Dat& dat, std::string_view text) {
  const ListingFormat format = formatOf(text);
  if (format == ListingFormat::kRomCenter) {
    // The Dat takes its own copy before reading, because the UTF-16 branch below passes a view of
    // a buffer that is freed on return. An empty text still gets one byte.
    dat.text.reset(new char[text.size() ? text.size() : 1]);
    if (!text.empty()) std::memcpy(dat.text.get(), text.data(), text.size());
    dat.textSize = text.size();
    RomCenterError error;
    if (readRomCenter(dat, dat.text.get(), dat.textSize, error) == 0) return true;
    FUZZ_CHECK(error.message != nullptr && error.message[0] != '\0');
    FUZZ_CHECK(error.line >= 1);
    // The refused Dat still owns the copy made above, so it is emptied here; the XML branch
    // instead checks that its reader left nothing behind.
    freeDat(dat);
    return false;
  }
  if (format == ListingFormat::kListinfo) {
    parseListing(dat, text);
    return true;
  }
  if (format != ListingFormat::kXml) {  // UTF-16 listinfo text, read as its UTF-8
    std::unique_ptr<char[]> utf8;
    size_t size = 0;
    // The first two bytes, the place of the byte-order mark, are skipped; the format already tells
    // the byte order.
    FUZZ_CHECK(utf16ToUtf8(text.substr(2), format == ListingFormat::kListinfoUtf16BE, utf8, size));
    const std::string_view converted(utf8.get(), size);
    // The inner call detects the format again, now on the UTF-8 text. converted is a view of utf8,
    // which stays alive until that call returns.
    if (isRomCenterStart(converted)) return loadListingText(dat, converted);  // a RomCenter DAT
    parseListing(dat, converted);
    return true;
  }
  XmlError error;
  if (parseXmlListing(dat, text, error) == 0) return true;
  FUZZ_CHECK(error.message != nullptr && error.message[0] != '\0');
  FUZZ_CHECK(error.line >= 0);
  FUZZ_CHECK(dat.games.empty() && dat.roms.empty() && dat.valueBlocks.empty());
  return false;
}
