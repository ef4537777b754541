// The standard CRC-32 (IEEE 802.3, ZIP): bit-reflected, polynomial
// 0xEDB88320, register starting at all ones and complemented at the end.
#ifndef ROMDELTA_SYSTEM_CRC32_H_
#define ROMDELTA_SYSTEM_CRC32_H_

#include <cstdint>
#include <string_view>

// Feeds bytes into a running register. Start with 0xFFFFFFFF and
// complement the final register to get the checksum.
uint32_t crc32Update(uint32_t reg, std::string_view bytes);

// The checksum of one byte string.
inline uint32_t crc32(std::string_view bytes) {
  return ~crc32Update(0xFFFFFFFFu, bytes);
}

#endif  // ROMDELTA_SYSTEM_CRC32_H_
