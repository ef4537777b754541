// Table-driven CRC-32: one 256-entry table built from the polynomial at
// compile time; each byte updates the register as
// table[(reg ^ byte) & 0xFF] ^ (reg >> 8).
#include "listing/crc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t crc32Update(uint32_t reg, std::string_view bytes) {
  for (unsigned char b : bytes) reg = kTable[(reg ^ b) & 0xFF] ^ (reg >> 8);
  return reg;
}
