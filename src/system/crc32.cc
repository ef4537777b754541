// Table-driven CRC-32. The first of eight 256-entry tables is the classic
// one, built from the polynomial at compile time; each byte updates the
// register as table[(reg ^ byte) & 0xFF] ^ (reg >> 8). The other seven
// ("slicing by eight") give the effect of a zero byte after each further
// position, table k+1 = table k fed one more zero byte, so that eight bytes
// (a whole CRC text of a listing) take one step of eight look-ups: the
// register XORed into the first four bytes, and each byte's entry taken
// from the table of its distance to the end of the eight.
#include "system/crc32.h"

#include <array>
#include <cstring>

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (size_t k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}

constexpr Tables kTables = makeTables();

// Bytes p[0..3] as a number with p[0] lowest, on every platform.
uint32_t lowFirst(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

uint32_t crc32Update(uint32_t reg, std::string_view bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  for (; n >= 8; n -= 8, p += 8) {
    const uint32_t a = lowFirst(p) ^ reg;
    const uint32_t b = lowFirst(p + 4);
    reg = kTables[7][a & 0xFF] ^ kTables[6][(a >> 8) & 0xFF] ^ kTables[5][(a >> 16) & 0xFF] ^
          kTables[4][a >> 24] ^ kTables[3][b & 0xFF] ^ kTables[2][(b >> 8) & 0xFF] ^
          kTables[1][(b >> 16) & 0xFF] ^ kTables[0][b >> 24];
  }
  for (; n > 0; --n, ++p) reg = kTables[0][(reg ^ *p) & 0xFF] ^ (reg >> 8);
  return reg;
}
