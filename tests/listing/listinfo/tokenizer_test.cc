// The tokenizer on single lines: each case lists the tokens read from the
// start of the line until the empty token at its end, each shown in
// brackets (an empty quoted token shows as "[]").
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "listing/dat_text.h"
#include "listing/listinfo/tokenizer.h"

namespace {

std::string tokensOf(std::string_view line) {
  LineCursor c{line.data(), line.data() + line.size()};
  std::string out;
  for (;;) {
    std::string_view t = nextToken(c);
    if (t.empty() && c.pos == c.end) break;
    out += '[';
    out += escapedText(t);
    out += ']';
  }
  return out;
}

struct TokenCase {
  std::string_view line;
  std::string_view tokens;
};

TEST(Tokenizer, SplitsLinesIntoTokens) {
  const TokenCase cases[] = {
      {"", ""},
      {" \t  \t", ""},
      {"name abc", "[name][abc]"},
      {"  \tname\t\tabc  ", "[name][abc]"},
      // Only blank and tab separate; other white space is part of a token.
      {"a\vb\fc d", "[a\\x0bb\\x0cc][d]"},
      {"a\rb c", "[a\\rb][c]"},
      // Quoted tokens keep inner blanks and lose their quotes.
      {"description \"Abc Deluxe\"", "[description][Abc Deluxe]"},
      {"\"name\" \"a\tb\"", "[name][a\\tb]"},
      {"\" lead and trail \"", "[ lead and trail ]"},
      // An unclosed quote runs to the end of the line, blanks included.
      {"description \"Abc Del", "[description][Abc Del]"},
      {"description \"Abc  \t ", "[description][Abc  \\t ]"},
      {"\"", ""},
      {"x \"", "[x]"},
      // An empty pair of quotes is an empty token; reading goes on behind it.
      {"\"\" x", "[][x]"},
      {"a \"\" \"\" b", "[a][][][b]"},
      // A quote starts a quoted token only at the start of a token.
      {"ab\"cd", "[ab\"cd]"},
      {"ab\"cd ef\"", "[ab\"cd][ef\"]"},
      {"a\"", "[a\"]"},
      // The next token starts right behind a closing quote.
      {"\"ab\"cd", "[ab][cd]"},
      {"\"ab\"\"cd\"", "[ab][cd]"},
      {"\"ab\"\"\"x", "[ab][][x]"},
      {") extra", "[)][extra]"},
      {")abc", "[)abc]"},
      {"rom ( name a.1 size 4 crc 0123abcd )",
       "[rom][(][name][a.1][size][4][crc][0123abcd][)]"},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(escapedText(c.line));
    EXPECT_EQ(tokensOf(c.line), c.tokens);
  }
}

TEST(Tokenizer, CursorStopsJustBehindWhatWasConsumed) {
  std::string_view line = "\"ab\"cd  ef";
  LineCursor c{line.data(), line.data() + line.size()};
  EXPECT_EQ(nextToken(c), "ab");
  EXPECT_EQ(c.pos - line.data(), 4);  // behind the closing quote
  EXPECT_EQ(nextToken(c), "cd");
  EXPECT_EQ(c.pos - line.data(), 6);  // on the first blank behind the token
  EXPECT_EQ(nextToken(c), "ef");
  EXPECT_EQ(c.pos, c.end);
  EXPECT_EQ(nextToken(c), "");
  EXPECT_EQ(c.pos, c.end);
}

}  // namespace
