// Word-at-a-time tests on the short texts of a RomCenter line (game names,
// CRCs): eight bytes are loaded as one number, so that a test costs a few
// arithmetic steps and no call or loop. Only the bytes of the texts given
// are read.
#ifndef ROMDELTA_LISTING_ROMCENTER_SHORT_TEXT_H_
#define ROMDELTA_LISTING_ROMCENTER_SHORT_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The bytes of an eight-byte word that are ASCII capitals, as their 0x80
// bits.
inline uint64_t capitalBits(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t low = word & (0x7F * kOnes);
  const uint64_t fromA = low + (0x80 - 'A') * kOnes;       // 0x80 set from 'A' up
  const uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;   // 0x80 set past 'Z'
  return fromA & ~pastZ & ~word & (0x80 * kOnes);
}

// Whether two names are the same bytes; a name of 8 to 16 bytes (most) is
// compared as two words, without a call.
inline bool sameName(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

#endif  // ROMDELTA_LISTING_ROMCENTER_SHORT_TEXT_H_
