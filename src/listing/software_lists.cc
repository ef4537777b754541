// See software_lists.h. One pass: a cursor that moves past markup it does
// not care about and stops at list starts and the root's end.
#include "listing/software_lists.h"

#include <algorithm>

#include "listing/listing_head.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position just past the tag that starts at `at` ("<" ... ">"), quoted
// values passed over; npos when it does not end.
size_t tagEnd(std::string_view s, size_t at) {
  for (size_t i = at + 1; i < s.size(); ++i) {
    if (s[i] == '"' || s[i] == '\'') {
      i = s.find(s[i], i + 1);
      if (i == std::string_view::npos) return i;
    } else if (s[i] == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Past markup that is no element at `at` (comment, CDATA, processing
// instruction, declaration); `at` itself when it is an element tag.
size_t pastOtherMarkup(std::string_view s, size_t at) {
  const auto past = [&](std::string_view end) {
    const size_t found = s.find(end, at);
    return found == std::string_view::npos ? s.size() : found + end.size();
  };
  if (s.substr(at, 4) == "<!--") return past("-->");
  if (s.substr(at, 9) == "<![CDATA[") return past("]]>");
  if (s.substr(at, 2) == "<?") return past("?>");
  if (s.substr(at, 2) != "<!") return at;
  // A declaration: to its ">", past quoted strings, comments and an
  // internal subset in brackets.
  int depth = 0;
  for (size_t i = at + 2; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      i = s.find(c, i + 1);
      if (i == std::string_view::npos) return s.size();
    } else if (s.substr(i, 4) == "<!--") {
      i = s.find("-->", i + 4);
      if (i == std::string_view::npos) return s.size();
      i += 2;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      return i + 1;
    }
  }
  return s.size();
}

bool startsElement(std::string_view s, size_t at, std::string_view name) {
  return s.substr(at + 1, name.size()) == name && at + 1 + name.size() < s.size() &&
         (isBlank(s[at + 1 + name.size()]) || s[at + 1 + name.size()] == '>' ||
          s[at + 1 + name.size()] == '/');
}

}  // namespace

bool cutSoftwareLists(std::string_view s, std::vector<SoftwareListPiece>& lists) {
  lists.clear();
  // The root: the first element after the prolog.
  size_t at = 0;
  for (;;) {
    at = s.find('<', at);
    if (at == std::string_view::npos) return false;
    const size_t past = pastOtherMarkup(s, at);
    if (past == at) break;
    at = past;
  }
  if (!startsElement(s, at, "softwarelists")) return false;
  const std::string_view prolog = s.substr(0, at);
  const size_t rootAt = at;
  at = tagEnd(s, at);
  if (at == std::string_view::npos) return false;
  for (;;) {
    at = s.find('<', at);
    if (at == std::string_view::npos) return true;  // the reader reports an unended root
    const size_t past = pastOtherMarkup(s, at);
    if (past != at) {
      at = past;
      continue;
    }
    if (s.substr(at, 2) == "</") return true;  // the root's end
    const size_t startEnd = tagEnd(s, at);
    if (startEnd == std::string_view::npos) return false;
    if (!startsElement(s, at, "softwarelist")) {  // some other element: passed over whole
      at = startEnd;
      continue;
    }
    size_t end = startEnd;
    if (s[startEnd - 2] != '/') {
      for (;;) {
        end = s.find('<', end);
        if (end == std::string_view::npos) return false;
        const size_t skipped = pastOtherMarkup(s, end);
        if (skipped != end) {
          end = skipped;
          continue;
        }
        if (s.substr(end, 15) == "</softwarelist>" ||
            (s.substr(end, 14) == "</softwarelist" && end + 14 < s.size() && isBlank(s[end + 14]))) {
          end = tagEnd(s, end);
          if (end == std::string_view::npos) return false;
          break;
        }
        ++end;
      }
    }
    SoftwareListPiece piece;
    const std::string_view list = s.substr(at, end - at);
    piece.name = listingHeadOf(list.substr(0, startEnd - at)).listName;
    piece.document.reserve(prolog.size() + list.size() + 64);
    piece.document.append(prolog);
    const std::string_view between = s.substr(rootAt, at - rootAt);
    piece.document.append(static_cast<size_t>(std::count(between.begin(), between.end(), '\n')), '\n');
    piece.document.append(list);
    piece.document.push_back('\n');
    lists.push_back(std::move(piece));
    at = end;
  }
}
