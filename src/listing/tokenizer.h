// Tokens of one listinfo line.
//
// Only blanks and tabs separate tokens. A token that starts with a double
// quote runs to the next double quote (or the end of the line) and the
// quotes are not part of it; any other token runs to the next blank or tab.
// A quote inside a bare token is an ordinary character. At the end of the
// line, and for "", the token is empty. Tokens are views into the line.
#ifndef ROMDELTA_LISTING_TOKENIZER_H_
#define ROMDELTA_LISTING_TOKENIZER_H_

#include <string_view>

struct LineCursor {
  const char* pos;
  const char* end;
};

// Reads the token at the cursor and leaves the cursor just behind what it
// consumed.
inline std::string_view nextToken(LineCursor& c) {
  const char* p = c.pos;
  const char* end = c.end;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p == end) {
    c.pos = p;
    return {};
  }
  const char* start;
  const char* stop;
  if (*p == '"') {
    start = ++p;
    while (p < end && *p != '"') ++p;
    stop = p;
    if (p < end) ++p;  // step over the closing quote
  } else {
    start = p;
    while (p < end && *p != ' ' && *p != '\t') ++p;
    stop = p;
  }
  c.pos = p;
  return {start, static_cast<size_t>(stop - start)};
}

#endif  // ROMDELTA_LISTING_TOKENIZER_H_
