// See listing_format.h. The bytes are taken one at a time with getc (the
// stream's buffer makes that cheap), so that no byte past the first other
// one is consumed.
#include "listing/listing_format.h"

bool readListingStart(FILE* f, std::string& start) {
  static const unsigned char kMark[3] = {0xEF, 0xBB, 0xBF};
  size_t marked = 0;
  int c;
  while ((c = std::getc(f)) != EOF) {
    start.push_back(static_cast<char>(c));
    if (marked < 3 && start.size() == marked + 1 && c == kMark[marked]) {
      ++marked;
      continue;
    }
    if (marked > 0 && marked < 3) return false;  // a broken mark is no blank
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '<';
  }
  return false;
}
