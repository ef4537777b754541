// See listing_format.h. The bytes are taken one at a time from the byte
// source (a file's stream buffer, or the source's ring, makes that cheap),
// so that no byte past the decision is consumed. A UTF-16 mark is taken whole, then the
// characters two bytes at a time.
#include "listing/listing_format.h"

#include "input/byte_source.h"
#include "listing/romcenter/romcenter_head.h"

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next byte of f appended to start, or -1 at the end or on an error.
int nextByte(ByteSource& f, std::string& start) {
  char c;
  bool failed = false;
  if (readSource(f, &c, 1, failed) != 1) return -1;
  start.push_back(c);
  return static_cast<unsigned char>(c);
}

// After a UTF-16 mark: the first character that is not a blank decides.
ListingFormat afterUtf16Mark(ByteSource& f, std::string& start, bool bigEndian) {
  for (;;) {
    const int a = nextByte(f, start);
    const int b = a < 0 ? -1 : nextByte(f, start);
    if (b < 0) break;
    const int c = bigEndian ? (a << 8 | b) : (b << 8 | a);
    if (isBlank(c)) continue;
    if (c == '<') return ListingFormat::kXml;
    break;
  }
  return bigEndian ? ListingFormat::kListinfoUtf16BE : ListingFormat::kListinfoUtf16LE;
}

// After a "[" (the last byte of start): the bytes up to its "]", and
// whether they name a RomCenter section.
ListingFormat afterBracket(ByteSource& f, std::string& start) {
  const size_t open = start.size();
  for (size_t i = 0; i < kRomCenterSectionBytes; ++i) {
    const int c = nextByte(f, start);
    if (c < 0 || c == '\n') break;
    if (c == ']') {
      const std::string_view name(start.data() + open, start.size() - open - 1);
      return romCenterSectionOf(name) != RomCenterSection::kOther ? ListingFormat::kRomCenter
                                                                 : ListingFormat::kListinfo;
    }
  }
  return ListingFormat::kListinfo;
}

}  // namespace

ListingFormat readListingStart(FILE* f, std::string& start) {
  ByteSource source;
  fileSource(source, f, false, 0);
  return readListingStart(source, start);
}

ListingFormat readListingStart(ByteSource& f, std::string& start) {
  static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
  int c = nextByte(f, start);
  if (c == 0xFF || c == 0xFE || c == 0) {  // a UTF-16 mark, or "<" in UTF-16 big-endian?
    const int second = nextByte(f, start);
    if (c == 0xFF && second == 0xFE) return afterUtf16Mark(f, start, false);
    if (c == 0xFE && second == 0xFF) return afterUtf16Mark(f, start, true);
    return c == 0 && second == '<' ? ListingFormat::kXml : ListingFormat::kListinfo;
  }
  if (c == '<') {
    nextByte(f, start);  // 3C 00 is "<" in UTF-16 little-endian: the XML reader tells
    return ListingFormat::kXml;
  }
  size_t marked = 0;
  for (; c >= 0; c = nextByte(f, start)) {
    if (marked < 3 && start.size() == marked + 1 && c == kMark[marked]) {
      ++marked;
      continue;
    }
    if (marked > 0 && marked < 3) break;  // a broken mark is no blank
    if (isBlank(c)) continue;
    if (c == '[') return afterBracket(f, start);
    return c == '<' ? ListingFormat::kXml : ListingFormat::kListinfo;
  }
  return ListingFormat::kListinfo;
}

bool isXmlListingStart(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

ListingFormat listingFormatOf(std::string_view text) {
  const int a = text.size() > 0 ? static_cast<unsigned char>(text[0]) : -1;
  const int b = text.size() > 1 ? static_cast<unsigned char>(text[1]) : -1;
  const bool littleMark = a == 0xFF && b == 0xFE;
  if (littleMark || (a == 0xFE && b == 0xFF)) {
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
      const unsigned char lo = static_cast<unsigned char>(text[littleMark ? i : i + 1]);
      const unsigned char hi = static_cast<unsigned char>(text[littleMark ? i + 1 : i]);
      const int c = hi << 8 | lo;
      if (isBlank(c)) continue;
      if (c == '<') return ListingFormat::kXml;
      break;
    }
    return littleMark ? ListingFormat::kListinfoUtf16LE : ListingFormat::kListinfoUtf16BE;
  }
  if (a == 0xFF || a == 0xFE || a == 0)
    return a == 0 && b == '<' ? ListingFormat::kXml : ListingFormat::kListinfo;
  if (isRomCenterStart(text)) return ListingFormat::kRomCenter;
  return isXmlListingStart(text) ? ListingFormat::kXml : ListingFormat::kListinfo;
}
