// The byte-wise order of listing texts, fast on their first eight bytes.
//
// Texts compare byte by byte as unsigned bytes, a text that is a prefix of
// another first. Most texts that the program compares (CRC texts, set
// names) are decided by their first eight bytes, so those are loaded as one
// big-endian number, zero-padded behind a shorter text: two texts whose
// numbers differ are ordered as their numbers (where the numbers first
// differ, either both texts have a byte there, or the shorter one has its
// padding zero against a non-zero byte of the longer one). Only when the
// numbers are equal are the texts looked at further; equal numbers of two
// texts of the same length of at most eight bytes mean equal texts.
#ifndef ROMDELTA_LISTING_DAT_TEXT_ORDER_H_
#define ROMDELTA_LISTING_DAT_TEXT_ORDER_H_

#include <cstdint>
#include <cstring>
#include <string_view>

// The first eight bytes of the text, big-endian, zero-padded.
inline uint64_t leadingBytes(std::string_view text) {
  uint64_t key = 0;
  if (text.size() >= 8) {
    unsigned char b[8];
    std::memcpy(b, text.data(), 8);
    for (unsigned char c : b) key = key << 8 | c;
    return key;
  }
  for (unsigned char c : text) key = key << 8 | c;
  return text.empty() ? 0 : key << (8 * (8 - text.size()));
}

// Negative, zero or positive as a sorts before, with or after b.
inline int compareText(std::string_view a, std::string_view b) {
  const uint64_t x = leadingBytes(a);
  const uint64_t y = leadingBytes(b);
  if (x != y) return x < y ? -1 : 1;
  if (a.size() == b.size() && a.size() <= 8) return 0;
  return a.compare(b);
}

inline bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && compareText(a, b) == 0;
}

#endif  // ROMDELTA_LISTING_DAT_TEXT_ORDER_H_
