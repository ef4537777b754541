// See xml_fast_text.h. Each procedure walks its span once, copying the
// runs between special bytes whole.
#include "listing/xml/xml_fast_text.h"

#include <cstring>

#include "system/utf8.h"

namespace {

// Surrogates, 0xFFFE, 0xFFFF and control characters other than tab, LF and CR fail here, so "&#0;"
// and "&#xD800;" are not taken.
bool isAllowed(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The caller has seen "&#", so p + 2 is at most end. Running out of bytes gives -1 even after
// valid digits, since more digits or the ";" may follow.
long readCharReference(const char* p, const char* end, uint32_t& codePoint) {
  const char* q = p + 2;  // after "&#"
  if (q == end) return -1;
  bool hex = *q == 'x';
  if (hex) ++q;
  // These caps keep value at or below 0xFFFFFF or 9999999, so it cannot overflow before isAllowed
  // sees it. Leading zeros count as digits.
  const size_t maxDigits = hex ? 6 : 7;
  uint32_t value = 0;
  size_t digits = 0;
  for (;; ++q) {
    if (q == end) return -1;
    if (*q == ';') break;
    int d = hex ? hexValue(*q) : (*q >= '0' && *q <= '9' ? *q - '0' : -1);
    if (d < 0 || ++digits > maxDigits) return 0;
    value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  if (digits == 0 || !isAllowed(value)) return 0;
  codePoint = value;
  return q + 1 - p;
}

}  // namespace

long readReference(const char* p, const char* end, uint32_t& codePoint) {
  if (end - p < 2) return -1;
  if (p[1] == '#') return readCharReference(p, end, codePoint);
  static const struct {
    const char* name;
    char value;
  } kPredefined[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  size_t left = static_cast<size_t>(end - p - 1);
  for (const auto& e : kPredefined) {
    size_t n = std::strlen(e.name);
    // Compares only the bytes present: "&am" at the end matches a prefix of "amp;" and gives -1,
    // while "&ax" matches no name and gives 0.
    size_t cmp = n < left ? n : left;
    if (std::memcmp(p + 1, e.name, cmp) != 0) continue;
    if (cmp < n) return -1;
    codePoint = static_cast<unsigned char>(e.value);
    return static_cast<long>(n + 1);
  }
  return 0;
}

bool checkContent(const char* p, const char* end) {
  for (; p < end; ++p) {
    if (*p == '&') {
      uint32_t c;
      long n = readReference(p, end, c);
      // A reference cut off by the end fails too, because a text run is complete when it is
      // checked.
      if (n <= 0) return false;
      p += n - 1;
    } else if (*p == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>') {
      return false;
    }
  }
  return true;
}

// Bytes from run up to p are still to be appended; each special byte flushes them and restarts run
// after itself.
bool appendText(ValueBlocks& values, const char* p, const char* end, bool references) {
  const char* run = p;
  for (; p < end; ++p) {
    // Only a raw CR becomes LF; one written as "&#13;" is appended by the branch below and stays
    // CR.
    if (*p == '\r') {
      if (!appendToValue(values, run, static_cast<size_t>(p - run)) ||
          !appendToValue(values, "\n", 1))
        return false;
      if (p + 1 < end && p[1] == '\n') ++p;
      run = p + 1;
    } else if (*p == '&' && references) {
      uint32_t c = 0;
      long n = readReference(p, end, c);
      if (n <= 0) return false;  // checked before: cannot happen
      char bytes[4];
      const size_t size = static_cast<size_t>(putUtf8(bytes, c) - bytes);
      if (!appendToValue(values, run, static_cast<size_t>(p - run)) ||
          !appendToValue(values, bytes, size))
        return false;
      // Stops on the ";", which the loop's ++p then passes.
      p += n - 1;
      run = p + 1;
    }
  }
  return appendToValue(values, run, static_cast<size_t>(end - run));
}

// An "&" that starts no accepted reference is copied as it stands.
void decodeValue(const char* p, const char* end, std::string& out) {
  out.clear();
  for (; p < end; ++p) {
    uint32_t c;
    long n = *p == '&' ? readReference(p, end, c) : 0;
    if (n > 0) {
      appendUtf8(out, c);
      p += n - 1;
    } else {
      out += *p;
    }
  }
}
