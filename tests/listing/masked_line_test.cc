// The fast line reader (MaskedLine) against the plain one (LineCursor): the
// same tokens and the same cursor after each, for lines of every length up
// to the longest piece, over the bytes that matter to tokens (blank, tab,
// quote, a letter, a parenthesis, CR), from every kind of starting offset,
// and after putting the cursor back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dat_text.h"
#include "listing/tokenizer.h"

namespace {

struct Read {
  std::vector<std::string> tokens;
  std::vector<size_t> cursors;
};

Read readPlain(const std::string& line, size_t from) {
  LineCursor c{line.data() + from, line.data() + line.size()};
  Read out;
  for (;;) {
    std::string_view t = nextToken(c);
    out.tokens.emplace_back(t);
    out.cursors.push_back(static_cast<size_t>(c.pos - line.data()));
    if (t.empty() && c.pos == c.end) return out;
  }
}

Read readMasked(const std::string& line, size_t from) {
  MaskedLine m;
  maskLine(m, line.data(), line.size(), from);
  Read out;
  for (;;) {
    std::string_view t = nextToken(m);
    out.tokens.emplace_back(t);
    out.cursors.push_back(m.pos);
    if (t.empty() && m.pos == line.size()) return out;
  }
}

void expectSameReads(const std::string& line, size_t from) {
  SCOPED_TRACE("line [" + escapedText(line) + "] from " + std::to_string(from));
  Read plain = readPlain(line, from);
  Read masked = readMasked(line, from);
  EXPECT_EQ(masked.tokens, plain.tokens);
  EXPECT_EQ(masked.cursors, plain.cursors);
}

TEST(MaskedLine, ReadsAsTheTokenizerDoes) {
  const std::string cases[] = {
      "",
      " ",
      "\t",
      "rom ( name a.1 size 4 crc 0123abcd )",
      "\trom ( name epr-12345.ic22 merge epr-12345.ic22 size 131072 crc 4ff3c6a7 sha1 "
      "1fe9ba21d8dea7e2bdb56e33fd3fe2b69f6e3df0 region maincpu offset 0 )",
      "\"ab\"cd  ef",
      "\"ab\"\"\"x",
      "a \"\" \"\" b",
      "ab\"cd ef\"",
      "description \"Abc  \t ",
      "\"",
      std::string(63, 'a') + " b",
      std::string(64, 'a') + " b",
      std::string(64, ' ') + "b",
      std::string(15, ' ') + "\"" + std::string(70, 'x') + "\"y z",
      std::string(1024, 'q'),
      std::string(1023, ' ') + "q",
  };
  for (const std::string& line : cases)
    for (size_t from : {size_t{0}, size_t{1}, line.size() / 2, line.size()})
      if (from <= line.size()) expectSameReads(line, from);
}

TEST(MaskedLine, ReadsRandomLinesAsTheTokenizerDoes) {
  const char alphabet[] = {' ', '\t', '"', 'a', 'b', ')', '\r'};
  uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  for (int n = 0; n < 3000; ++n) {
    const size_t size = n < 1100 ? static_cast<size_t>(n) % 1025 : next() % 1025;
    std::string line(size, 'a');
    const uint32_t blankShare = next() % 8;  // lines from mostly letters to mostly blanks
    for (char& c : line) c = next() % 8 < blankShare ? ' ' : alphabet[next() % sizeof alphabet];
    const size_t from = size == 0 ? 0 : next() % (size + 1);
    expectSameReads(line, from);
    if (HasFailure()) return;
  }
}

TEST(MaskedLine, RewindReadsTheSameTokensAgain) {
  const std::string line = "name \"rom\"x rom ( name a crc 1 ) \"q";
  MaskedLine m;
  maskLine(m, line.data(), line.size(), 0);
  std::vector<std::string> first;
  nextToken(m);
  const size_t after = m.pos;
  for (std::string_view t = nextToken(m); !t.empty() || m.pos < line.size(); t = nextToken(m))
    first.emplace_back(t);
  rewindLine(m, after);
  std::vector<std::string> again;
  for (std::string_view t = nextToken(m); !t.empty() || m.pos < line.size(); t = nextToken(m))
    again.emplace_back(t);
  EXPECT_EQ(again, first);
  EXPECT_EQ(readPlain(line, after).tokens.size(), first.size() + 1);
}

}  // namespace

namespace {

// BareTokens against the plain reader: the same tokens from the same
// offset, for lines without quotes; lines with a quote are refused.
TEST(MaskedLine, ReadsBareTokensOfLinesWithoutQuotes) {
  const char alphabet[] = {' ', '\t', 'a', 'b', ')', '\r'};
  uint64_t state = 777;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  };
  for (int n = 0; n < 3000; ++n) {
    const size_t size = n < 1100 ? static_cast<size_t>(n) % 1025 : next() % 1025;
    std::string line(size, 'a');
    const uint32_t blankShare = next() % 8;
    for (char& c : line) c = next() % 8 < blankShare ? ' ' : alphabet[next() % sizeof alphabet];
    const size_t from = size == 0 ? 0 : next() % (size + 1);
    SCOPED_TRACE("line [" + escapedText(line) + "] from " + std::to_string(from));
    MaskedLine m;
    maskLine(m, line.data(), line.size(), from);
    BareTokens tokens;
    ASSERT_TRUE(startBareTokens(m, from, tokens));
    std::vector<std::string> read;
    for (std::string_view t = nextToken(tokens); !t.empty(); t = nextToken(tokens)) read.emplace_back(t);
    EXPECT_EQ(nextToken(tokens), "");  // and so on at the end
    std::vector<std::string> plain = readPlain(line, from).tokens;
    plain.pop_back();  // the empty token at the end
    ASSERT_EQ(read, plain);
  }
  const std::string quoted = "rom ( name \"a b\" )";
  MaskedLine m;
  maskLine(m, quoted.data(), quoted.size(), 3);
  BareTokens tokens;
  EXPECT_FALSE(startBareTokens(m, 3, tokens));
  ASSERT_TRUE(startBareTokens(m, 16, tokens));  // behind the quotes
  EXPECT_EQ(nextToken(tokens), ")");
  EXPECT_EQ(nextToken(tokens), "");
}

}  // namespace
