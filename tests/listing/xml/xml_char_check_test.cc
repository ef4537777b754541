// The character check of the XML fast path: every ASCII byte at every
// place of a word, and the UTF-8 forms at the edges of what XML allows.
#include "listing/xml/xml_char_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how far checkXmlChars gets and why it stops. A text accepted throughout gives its full
// size; a character that XML forbids gives its offset with the flag set; one cut off by the end
// gives its offset with the flag clear. The length is passed on its own, so a zero byte is checked
// like the others.
size_t check(const std::string& s, bool& invalid) {
  invalid = false;
  return checkXmlChars(reinterpret_cast<const unsigned char*>(s.data()), s.size(), invalid);
}

TEST(XmlCharCheck, EveryAsciiByteAtEveryPlace) {
  for (int b = 0; b < 0x80; ++b) {
    bool allowed = b >= 0x20 || b == '\t' || b == '\n' || b == '\r';
    // Twenty-four bytes make three words of eight, so each byte value is tried at every offset of
    // a first, a middle and a last word.
    for (size_t at = 0; at < 24; ++at) {
      SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(at));
      std::string s(24, 'a');
      s[at] = static_cast<char>(b);
      bool invalid = false;
      size_t n = check(s, invalid);
      EXPECT_EQ(invalid, !allowed);
      EXPECT_EQ(n, allowed ? s.size() : at);
    }
  }
}

TEST(XmlCharCheck, Utf8Forms) {
  const struct {
    const char* label;
    std::string bytes;
    bool allowed;
  } kCases[] = {
      {"U+0080", "\xC2\x80", true},          {"U+07FF", "\xDF\xBF", true},
      {"U+0800", "\xE0\xA0\x80", true},      {"U+D7FF", "\xED\x9F\xBF", true},
      {"U+E000", "\xEE\x80\x80", true},      {"U+FFFD", "\xEF\xBF\xBD", true},
      {"U+10000", "\xF0\x90\x80\x80", true}, {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"overlong C0", "\xC0\xAF", false},    {"overlong C1", "\xC1\xBF", false},
      {"overlong E0", "\xE0\x9F\xBF", false}, {"overlong F0", "\xF0\x8F\xBF\xBF", false},
      {"U+D800", "\xED\xA0\x80", false},     {"U+DFFF", "\xED\xBF\xBF", false},
      {"U+FFFE", "\xEF\xBF\xBE", false},     {"U+FFFF", "\xEF\xBF\xBF", false},
      {"U+110000", "\xF4\x90\x80\x80", false}, {"F5", "\xF5\x80\x80\x80", false},
      {"lone continuation", "\x80", false},  {"missing continuation", "\xC3" "a", false},
      {"FF", "\xFF", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // The digits put each form at offset 10 and keep the input from ending within it, so a missing
    // continuation is judged by the byte that follows.
    std::string s = "0123456789" + c.bytes + "0123456789";
    bool invalid = false;
    size_t n = check(s, invalid);
    EXPECT_EQ(invalid, !c.allowed);
    EXPECT_EQ(n, c.allowed ? s.size() : 10u);
  }
}

TEST(XmlCharCheck, StopsBeforeACutCharacter) {
  bool invalid = false;
  // Three bytes of a four-byte character: more input could complete it, so the ten letters count
  // and nothing is called invalid.
  EXPECT_EQ(check("abcdefghij\xF0\x9F\x98", invalid), 10u);
  EXPECT_FALSE(invalid);
  EXPECT_EQ(check("\xE2\x82", invalid), 0u);
  EXPECT_FALSE(invalid);
}

}  // namespace
