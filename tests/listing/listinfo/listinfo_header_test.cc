// Which first statements open a header block.
#include "listing/listinfo/listinfo_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row pairs a text with the verdict expected of opensHeaderBlock, which wants the exact
// lowercase keyword first and a parenthesis next, even lines later.
TEST(ListinfoHeader, FirstStatementOpensAHeaderBlock) {
  const struct {
    std::string text;
    bool opens;
  } kCases[] = {
      {"clrmamepro (\n\tname x\n)\n", true},
      {"emulator (\n)\n", true},
      {"\r\n\t  clrmamepro\t(", true},
      {"clrmamepro\n\n(\n", true},
      {"clrmamepro(", true},
      {"\xEF\xBB\xBF" "emulator (", true},
      {"clrmamepro", false},
      {"clrmamepro name x", false},
      {"clrmamepro2 (", false},
      {"Emulator (", false},
      {"game (", false},
      {"\xEF\xBB" "clrmamepro (", false},
      {"", false},
      {"\n \t", false},
      {"name clrmamepro (", false},
  };
  // The rows carry no label, so the text itself identifies a failing one.
  for (const auto& c : kCases) EXPECT_EQ(opensHeaderBlock(c.text), c.opens) << c.text;
}

}  // namespace
