// See utf16_text.h. One pass over the units; the buffer is sized for the
// worst case at once (three bytes for every two: a unit outside ASCII, or a
// lone surrogate; a pair of units takes four for four), plus the bytes of
// an odd last byte.
#include "input/utf16_text.h"

#include <cstdint>
#include <new>

#include "system/utf8.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

}  // namespace

bool utf16ToUtf8(std::string_view bytes, bool bigEndian, std::unique_ptr<char[]>& text,
                 size_t& size) {
  const size_t units = bytes.size() / 2;
  std::unique_ptr<char[]> out(new (std::nothrow) char[units * 3 + 4]);
  if (!out) return false;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
  auto unitAt = [&](size_t i) -> uint32_t {
    const uint32_t a = in[2 * i], b = in[2 * i + 1];
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  char* at = out.get();
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = unitAt(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
        unitAt(i + 1) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = kReplacement;
    }
    at = putUtf8(at, c);
  }
  if (bytes.size() % 2) at = putUtf8(at, kReplacement);
  size = static_cast<size_t>(at - out.get());
  text = std::move(out);
  return true;
}
