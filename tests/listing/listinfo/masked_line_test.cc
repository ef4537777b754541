// The bit-word reading of ROM statements (MaskedLine, BareTokens) against
// the plain tokenizer (LineCursor): the same tokens from the same offset,
// for lines of every length up to the longest piece, over the bytes that
// matter to tokens (blank, tab, a letter, a parenthesis, CR); lines with a
// double quote from the offset on are refused and read the plain way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "listing/dat_text.h"
#include "listing/listinfo/tokenizer.h"

namespace {

std::vector<std::string> readPlain(const std::string& line, size_t from) {
  LineCursor c{line.data() + from, line.data() + line.size()};
  std::vector<std::string> tokens;
  for (std::string_view t = nextToken(c); !t.empty() || c.pos != c.end; t = nextToken(c))
    tokens.emplace_back(t);
  return tokens;  // the empty token at the end left out
}

std::vector<std::string> readBare(const std::string& line, size_t from) {
  MaskedLine m;
  maskLine(m, line.data(), line.size());
  BareTokens tokens;
  if (!startBareTokens(m, from, tokens)) {
    ADD_FAILURE() << "refused";
    return {};
  }
  std::vector<std::string> read;
  for (std::string_view t = nextToken(tokens); !t.empty(); t = nextToken(tokens)) read.emplace_back(t);
  EXPECT_EQ(nextToken(tokens), "");  // and so on at the end
  return read;
}

TEST(BareTokens, ReadAsTheTokenizerDoes) {
  const std::string cases[] = {
      "",
      " ",
      "rom ( name a.1 size 4 crc 0123abcd )",
      "\trom ( name epr-12345.ic22 merge epr-12345.ic22 size 131072 crc 4ff3c6a7 sha1 "
      "1fe9ba21d8dea7e2bdb56e33fd3fe2b69f6e3df0 region maincpu offset 0 )",
      std::string(63, 'a') + " b",
      std::string(64, 'a') + " b",
      std::string(64, ' ') + "b",
      std::string(15, 'x') + "\t" + std::string(70, 'y') + " z",
      std::string(1024, 'q'),
      std::string(1023, ' ') + "q",
  };
  for (const std::string& line : cases)
    for (size_t from : {size_t{0}, size_t{1}, size_t{3}, line.size() / 2, line.size()})
      if (from <= line.size()) {
        SCOPED_TRACE("line [" + escapedText(line) + "] from " + std::to_string(from));
        EXPECT_EQ(readBare(line, from), readPlain(line, from));
      }
}

TEST(BareTokens, ReadRandomLinesAsTheTokenizerDoes) {
  const char alphabet[] = {' ', '\t', 'a', 'b', ')', '\r'};
  uint64_t state = 777;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  for (int n = 0; n < 4000; ++n) {
    const size_t size = n < 1100 ? static_cast<size_t>(n) % 1025 : next() % 1025;
    std::string line(size, 'a');
    const uint32_t blankShare = next() % 8;  // from mostly letters to mostly blanks
    for (char& c : line) c = next() % 8 < blankShare ? ' ' : alphabet[next() % sizeof alphabet];
    const size_t from = size == 0 ? 0 : next() % (size + 1);
    SCOPED_TRACE("line [" + escapedText(line) + "] from " + std::to_string(from));
    ASSERT_EQ(readBare(line, from), readPlain(line, from));
  }
}

TEST(BareTokens, LinesWithQuotesAreRefused) {
  const std::string line = "rom ( name \"a b\" ) x";
  MaskedLine m;
  maskLine(m, line.data(), line.size());
  BareTokens tokens;
  EXPECT_FALSE(startBareTokens(m, 3, tokens));
  EXPECT_FALSE(startBareTokens(m, 15, tokens));  // the closing quote
  EXPECT_EQ(readBare(line, 16), readPlain(line, 16));  // behind the quotes
  const std::string late = std::string(100, 'a') + " \"";
  maskLine(m, late.data(), late.size());
  EXPECT_FALSE(startBareTokens(m, 0, tokens));
  EXPECT_TRUE(startBareTokens(m, 102, tokens));
}

TEST(BreakScanner, FindsEveryLfAndNul) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::string(static_cast<size_t>(i % 70), 'x') + (i % 7 ? '\n' : '\0');
  text += "tail";
  BreakScanner scanner{text.data(), text.size()};
  for (size_t p = 0; p <= text.size(); ++p) {
    for (size_t limit : {text.size(), std::min(text.size(), p + 30)}) {
      size_t expected = p;
      while (expected < limit && text[expected] != '\n' && text[expected] != '\0') ++expected;
      ASSERT_EQ(nextBreak(scanner, p, limit), expected) << "from " << p << " to " << limit;
    }
  }
}

}  // namespace
