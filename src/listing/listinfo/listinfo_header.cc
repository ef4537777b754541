// See listinfo_header.h. Two tokens at most are looked at.
#include "listing/listinfo/listinfo_header.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Leaves `at` just behind the token, so the next call continues there; at the end of the text the
// token is empty.
std::string_view nextToken(std::string_view text, size_t& at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  const size_t start = at;
  while (at < text.size() && !isBlank(text[at])) ++at;
  return text.substr(start, at - start);
}

}  // namespace

bool opensHeaderBlock(std::string_view text) {
  size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::string_view word = nextToken(text, at);
  bool opened = false;
  // Only one parenthesis is removed: "emulator(" passes, "emulator((" does not.
  if (word.ends_with('(')) {
    word.remove_suffix(1);
    opened = true;
  }
  if (word != "clrmamepro" && word != "emulator") return false;
  // A prefix test, so "(name" without a blank also counts.
  return opened || nextToken(text, at).starts_with('(');
}
