// See pack_key.h. Groups are found left to right; a group that is not a
// date or a version is kept whole and the search goes on after it, so a
// name is looked at once. Brackets do not nest: a group ends at the first
// closing bracket of its kind.
#include "pack/pack_key.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSeparator(char c) { return c == '-' || c == '.' || c == '_' || c == ' '; }

bool isDigitsAlone(std::string_view content) {
  if (content.empty()) return false;
  for (char c : content)
    if (!isDigit(c)) return false;
  return true;
}

// Whether a group of digits alone ends at `end` (its closing bracket) and
// a date group, after blanks, follows it: a count such as Redump's.
bool countBeforeDate(std::string_view name, size_t end) {
  size_t at = end + 1;
  while (at < name.size() && name[at] == ' ') ++at;
  if (at >= name.size() || (name[at] != '(' && name[at] != '[')) return false;
  const size_t close = name.find(name[at] == '(' ? ')' : ']', at + 1);
  if (close == std::string_view::npos) return false;
  const std::string_view next = name.substr(at + 1, close - at - 1);
  return !next.empty() && isDigit(next[0]) && isDateOrVersion(next);
}

}  // namespace

bool isDateOrVersion(std::string_view content) {
  size_t at = 0;
  // The word before the digits: letters and hyphens, starting with a letter.
  if (at < content.size() && isLetter(content[at])) {
    while (at < content.size() && (isLetter(content[at]) || content[at] == '-')) ++at;
    if (at == content.size() || !isDigit(content[at])) return false;
  }
  const bool word = at > 0;
  if (at == content.size() || !isDigit(content[at])) return false;
  // The run: digits and separators, ending at its last digit.
  size_t end = at;
  size_t digits = 0;
  bool separated = false;
  for (size_t i = at; i < content.size() && (isDigit(content[i]) || isSeparator(content[i])); ++i) {
    if (!isDigit(content[i])) continue;
    if (digits > 0 && i > end + 1) separated = true;  // a separator since the last digit
    ++digits;
    end = i;
  }
  size_t rest = end + 1;
  if (rest < content.size()) {  // only "_" and a word may follow
    if (content[rest] != '_' || rest + 1 == content.size()) return false;
    for (size_t i = rest + 1; i < content.size(); ++i)
      if (!isLetter(content[i])) return false;
  }
  return word || separated || digits >= 4;
}

std::string fileNameKey(std::string_view name) {
  std::string key;
  size_t at = 0;
  while (at < name.size()) {
    const char open = name[at];
    const char close = open == '(' ? ')' : open == '[' ? ']' : 0;
    const size_t end = close ? name.find(close, at + 1) : std::string_view::npos;
    const std::string_view content =
        end == std::string_view::npos ? std::string_view() : name.substr(at + 1, end - at - 1);
    if (end == std::string_view::npos ||
        (!isDateOrVersion(content) && !(isDigitsAlone(content) && countBeforeDate(name, end)))) {
      key.push_back(name[at++]);
      continue;
    }
    // Leave the group out, with the blanks before it, or after it when
    // nothing comes before.
    while (!key.empty() && key.back() == ' ') key.pop_back();
    at = end + 1;
    if (key.empty())
      while (at < name.size() && name[at] == ' ') ++at;
  }
  return key;
}

size_t sharedTopFolder(const std::vector<std::string_view>& paths) {
  if (paths.empty()) return 0;
  const size_t slash = paths[0].find('/');
  if (slash == std::string_view::npos) return 0;
  const std::string_view top = paths[0].substr(0, slash + 1);
  for (std::string_view path : paths)
    if (path.size() <= top.size() || path.substr(0, top.size()) != top) return 0;
  return top.size();
}

std::string pathKey(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t nameAt = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(path.substr(0, nameAt)) + fileNameKey(path.substr(nameAt));
}
