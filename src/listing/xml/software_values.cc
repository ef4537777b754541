// See software_values.h. A hexadecimal size is read into a 64-bit number
// (leading zeros skipped, at most sixteen significant digits) and written
// back in decimal; a longer one is left as given rather than cut.
#include "listing/xml/software_values.h"

#include <cstdint>

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

size_t hexSizeAsDecimal(std::string_view text, char* digits) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return 0;
  uint64_t value = 0;
  int significant = 0;
  for (char c : text.substr(2)) {
    const int d = hexDigit(c);
    if (d < 0) return 0;
    if (value == 0 && d == 0) continue;
    if (++significant > 16) return 0;
    value = value << 4 | static_cast<uint64_t>(d);
  }
  char reversed[20];
  size_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  for (size_t i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  return n;
}

bool storeSoftwareCrc(ValueBlocks& store, std::string_view text, std::string_view& field) {
  char* room = nullptr;
  if (!storeValueRoom(store, text.size(), room, field)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    room[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return true;
}

bool storeSoftwareSize(ValueBlocks& store, std::string_view text, std::string_view& field) {
  char digits[20];
  const size_t n = hexSizeAsDecimal(text, digits);
  if (n) return storeValue(store, digits, n, field);
  return storeValue(store, text.data(), text.size(), field);
}
