// See romcenter_head.h. The header is read line by line; every step moves
// on, so any input ends.
#include "listing/romcenter/romcenter_head.h"

#include <algorithm>

#include "listing/romcenter/windows_1252.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only text is folded, and only its ASCII letters, so upper must come in capitals already.
bool sameWord(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// The result is a view into the same bytes, so it lives no longer than they do.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or code points past U+10FFFF).
bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Length 0 marks a byte that cannot lead a character: a continuation byte, C0 or C1 (which
    // could only start overlong forms), or F5 and up.
    size_t length = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 AC gives 3, then 3 << 6 | 0x2C = 0xEC.
    uint32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3F);
    }
    // Two-byte forms need no check here, since a lead byte from C2 up already gives at least 0x80.
    if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

}  // namespace

bool isRomCenterResources(std::string_view name) { return sameWord(name, "RESOURCES"); }

RomCenterSection romCenterSectionOf(std::string_view name) {
  if (sameWord(name, "GAMES") || sameWord(name, "RESOURCES")) return RomCenterSection::kGames;
  if (sameWord(name, "DISKS")) return RomCenterSection::kDisks;
  if (sameWord(name, "CREDITS")) return RomCenterSection::kCredits;
  if (sameWord(name, "DAT")) return RomCenterSection::kDat;
  if (sameWord(name, "EMULATOR")) return RomCenterSection::kEmulator;
  return RomCenterSection::kOther;
}

bool isRomCenterStart(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  if (at >= text.size() || text[at] != '[') return false;
  // The cut keeps the search for "]" short however long the text is. When "[" is the last byte,
  // rest is empty and the answer is false.
  const std::string_view rest = text.substr(at + 1, kRomCenterSectionBytes);
  const size_t close = rest.find(']');
  return close != std::string_view::npos &&
         romCenterSectionOf(rest.substr(0, close)) != RomCenterSection::kOther;
}

std::string romCenterHeaderName(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // [DAT] name, [CREDITS] name, [DAT] description, [CREDITS] description.
  std::string_view found[4];
  // Lines before the first section header are passed over, as kNone is neither of the two sections
  // read below.
  RomCenterSection section = RomCenterSection::kNone;
  for (size_t at = 0; at < text.size();) {
    // A last line without an LF makes find return npos, which min turns into the size; at then
    // becomes size + 1 and the loop ends.
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = trimmed(text.substr(at, end - at));
    at = end + 1;
    if (line.starts_with("[")) {
      const size_t close = line.find(']');
      section = romCenterSectionOf(line.substr(1, close == std::string_view::npos ? 0 : close - 1));
      // A header without "]" still closes the section before it, so the keys that follow are not
      // credited to that section.
      if (close == std::string_view::npos) section = RomCenterSection::kOther;
      if (section == RomCenterSection::kGames || section == RomCenterSection::kDisks) break;
      continue;
    }
    if (section != RomCenterSection::kDat && section != RomCenterSection::kCredits) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    // The split is at the first "=", so a value may hold more of them: "name=A=B" gives "A=B".
    const std::string_view value = trimmed(line.substr(equals + 1));
    // The slot number is the rank: [DAT] is 0 and [CREDITS] 1, and a description adds 2, so one
    // from [CREDITS] lands in slot 3.
    const size_t which = section == RomCenterSection::kDat ? 0 : 1;
    // The first value that is not empty stays; an empty "name=" leaves the slot open for a later
    // line.
    if (sameWord(key, "NAME") && found[which].empty()) found[which] = value;
    if (sameWord(key, "DESCRIPTION") && found[2 + which].empty()) found[2 + which] = value;
  }
  for (const std::string_view value : found) {
    if (value.empty()) continue;
    // The test covers the chosen value alone, so bytes elsewhere in the header do not affect how
    // it is read.
    if (isUtf8(value)) return std::string(value);
    std::string utf8;
    appendWindows1252AsUtf8(utf8, value);
    return utf8;
  }
  return "";
}
