// The plain-text test of the XML fast path (plainText): every byte value at
// every place of texts of every length up to three words, and "]" pairs at
// every place, against a byte-by-byte reading of what it promises.
#include "listing/xml/xml_fast_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool plainByBytes(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' || s[i] == '\r') return false;
    if (s[i] == ']' && i + 1 < s.size() && s[i + 1] == ']') return false;
  }
  return true;
}

bool plain(const std::string& s) { return plainText(s.data(), s.data() + s.size()); }

TEST(XmlPlainText, EveryByteAtEveryPlace) {
  for (size_t length = 1; length <= 24; ++length) {
    for (int b = 0; b < 256; ++b) {
      for (size_t at = 0; at < length; ++at) {
        std::string s(length, 'a');
        s[at] = static_cast<char>(b);
        ASSERT_EQ(plain(s), plainByBytes(s)) << "byte " << b << " at " << at << " of " << length;
      }
    }
  }
  EXPECT_TRUE(plain(""));
}

TEST(XmlPlainText, BracketPairsAtEveryPlace) {
  for (size_t length = 2; length <= 40; ++length) {
    for (size_t at = 0; at + 1 < length; ++at) {
      std::string pair(length, 'x');
      pair[at] = pair[at + 1] = ']';
      EXPECT_FALSE(plain(pair)) << "pair at " << at << " of " << length;
      // Lone brackets with one byte between them stay plain.
      std::string apart(length, 'x');
      apart[at] = ']';
      if (at + 2 < length) apart[at + 2] = ']';
      EXPECT_TRUE(plain(apart)) << "apart at " << at << " of " << length;
    }
  }
  EXPECT_TRUE(plain("Blank Disk S (UK) [a1]"));
  EXPECT_TRUE(plain("La Bataille des Brevets (Fra) [Original]"));
  EXPECT_FALSE(plain("&lt;unknown&gt;"));
  EXPECT_FALSE(plain("Disk [a]] two"));
  EXPECT_FALSE(plain("line\r\nend of a long text"));
}

// Bytes just past the end are never read as part of the text.
TEST(XmlPlainText, StopsAtTheEnd) {
  const std::string s = "abcdefghijklmnop&]]\r";
  for (size_t n = 0; n <= 16; ++n) EXPECT_TRUE(plainText(s.data(), s.data() + n)) << n;
  EXPECT_FALSE(plainText(s.data(), s.data() + 17));
  EXPECT_TRUE(plainText(s.data() + 17, s.data() + 18));
  EXPECT_FALSE(plainText(s.data() + 17, s.data() + 19));
}

}  // namespace
