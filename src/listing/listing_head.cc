// See listing_head.h. The scan is a small cursor over the bytes: every
// step either consumes something or ends the scan, so any input ends.
#include "listing/listing_head.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "input/byte_source.h"
#include "input/utf16_text.h"
#include "listing/listing_format.h"
#include "listing/romcenter/romcenter_head.h"
#include "system/utf8.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Cursor {
  std::string_view s;
  // An offset into s that must not pass s.size(): substr in startsWith throws beyond it, while at
  // the size itself it yields an empty view that matches no non-empty prefix.
  size_t at = 0;
  bool done() const { return at >= s.size(); }
  bool startsWith(std::string_view p) const { return s.substr(at, p.size()) == p; }
  void skipBlanks() {
    while (!done() && isBlank(s[at])) ++at;
  }
  // Moves past the next `p`; false (at the end) when there is none.
  bool skipPast(std::string_view p) {
    const size_t found = s.find(p, at);
    if (found == std::string_view::npos) {
      at = s.size();
      return false;
    }
    at = found + p.size();
    return true;
  }
};

// XML text with the predefined entities and character references decoded.
std::string decodeXml(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    // The longest reference with a plain code point, such as &#x10FFFF; with its semicolon 9
    // characters on, fits within 12. An ampersand with no semicolon that near is ordinary text: it
    // is copied alone and the scan goes on with the next character.
    if (end == std::string_view::npos || end - i > 12) {
      out.push_back(text[i]);
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "amp") out.push_back('&');
    else if (name == "lt") out.push_back('<');
    else if (name == "gt") out.push_back('>');
    else if (name == "quot") out.push_back('"');
    else if (name == "apos") out.push_back('\'');
    else if (name.size() > 1 && name[0] == '#') {
      // Only a lower-case x selects hexadecimal. &#x41; and &#65; both give A, while &#X41; is
      // parsed as decimal, stops at the X and is copied as written.
      const bool hex = name[1] == 'x';
      // The copy gives strtoul the terminating NUL that a view into the bytes lacks.
      const std::string digits(name.substr(hex ? 2 : 1));
      char* stop = nullptr;
      const unsigned long c = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      if (digits.empty() || *stop) {
        out.append(text.substr(i, end - i + 1));
      } else if (c < 0x110000) {
        // A number of 0x110000 or more takes neither branch, so that reference leaves nothing in
        // the output.
        appendUtf8(out, static_cast<uint32_t>(c));
      }
    } else {
      out.append(text.substr(i, end - i + 1));
    }
    // Stops on the semicolon; the loop's own increment then steps over it.
    i = end;
  }
  return out;
}

bool isNameEnd(char c) { return isBlank(c) || c == '>' || c == '/'; }

// The tag name at the cursor (just past "<").
std::string_view tagName(Cursor& c) {
  const size_t start = c.at;
  while (!c.done() && !isNameEnd(c.s[c.at])) ++c.at;
  return c.s.substr(start, c.at - start);
}

// Reads the attributes of the open tag at the cursor up to its ">";
// returns the decoded value of the one named `wanted`.
std::string attributeOf(Cursor& c, std::string_view wanted, bool& closed) {
  // Stays empty when the attribute is absent. When the name occurs twice, the later value replaces
  // the earlier one.
  std::string value;
  closed = false;
  while (!c.done()) {
    c.skipBlanks();
    if (c.done()) break;
    if (c.s[c.at] == '>') {
      ++c.at;
      closed = true;
      break;
    }
    // The slash of a self-closing tag is passed over, so such a tag also ends with closed set.
    if (c.s[c.at] == '/') {
      ++c.at;
      continue;
    }
    const size_t start = c.at;
    while (!c.done() && c.s[c.at] != '=' && !isBlank(c.s[c.at]) && c.s[c.at] != '>') ++c.at;
    const std::string_view name = c.s.substr(start, c.at - start);
    c.skipBlanks();
    // An attribute without an equals sign is dropped. The cursor has moved past its name by now,
    // so the loop still advances.
    if (c.done() || c.s[c.at] != '=') continue;
    ++c.at;
    c.skipBlanks();
    // An unquoted value is not taken; the next round reads it as if it were an attribute name.
    if (c.done() || (c.s[c.at] != '"' && c.s[c.at] != '\'')) continue;
    const char quote = c.s[c.at++];
    // Searching for the same quote character lets a value hold the other kind of quote, or a >
    // that would otherwise end the tag.
    const size_t end = c.s.find(quote, c.at);
    // The bytes end inside a value: closed stays false, which tells the caller that nothing after
    // this tag can be read.
    if (end == std::string_view::npos) break;
    if (name == wanted) value = decodeXml(c.s.substr(c.at, end - c.at));
    c.at = end + 1;
  }
  return value;
}

// Skips a document type declaration from just past "<!DOCTYPE".
void skipDoctype(Cursor& c) {
  // Counts open square brackets. Declarations in the internal subset end in > as well, and only a
  // > outside the brackets ends the whole declaration.
  int depth = 0;
  while (!c.done()) {
    const char ch = c.s[c.at];
    if (ch == '"' || ch == '\'') {
      const size_t end = c.s.find(ch, c.at + 1);
      c.at = end == std::string_view::npos ? c.s.size() : end + 1;
    } else if (c.startsWith("<!--")) {
      c.skipPast("-->");
    } else if (ch == '[') {
      ++depth, ++c.at;
    } else if (ch == ']') {
      --depth, ++c.at;
    } else if (ch == '>' && depth <= 0) {
      ++c.at;
      return;
    } else {
      ++c.at;
    }
  }
}

// The text of <header><name> right after the root's open tag.
std::string datafileHeaderName(Cursor& c) {
  for (;;) {
    c.skipBlanks();
    if (c.startsWith("<!--")) {
      c.skipPast("-->");
      continue;
    }
    if (c.startsWith("<?")) {
      c.skipPast("?>");
      continue;
    }
    break;
  }
  if (!c.startsWith("<header")) return "";
  // Seven is the length of the matched text. The check after it turns away longer names that
  // merely begin the same way, such as headers.
  c.at += 7;
  if (c.done() || !isNameEnd(c.s[c.at])) return "";
  const size_t end = c.s.find("</header>", c.at);
  // Without an end tag, as when the bytes stop inside the header, the search covers all that is
  // left.
  const std::string_view header = c.s.substr(c.at, end == std::string_view::npos ? std::string_view::npos : end - c.at);
  size_t at = 0;
  while ((at = header.find("<name", at)) != std::string_view::npos) {
    at += 5;
    // A longer tag such as names fails here, and the search resumes behind it.
    if (at < header.size() && (header[at] == '>' || isBlank(header[at]))) {
      const size_t open = header.find('>', at);
      // A name whose end tag is not within the header gives an empty result rather than a cut-off
      // text.
      const size_t close = header.find("</name>", at);
      if (open == std::string_view::npos || close == std::string_view::npos || close < open) return "";
      if (header[open - 1] == '/') return "";
      return decodeXml(header.substr(open + 1, close - open - 1));
    }
  }
  return "";
}

ListingHead xmlHead(std::string_view text) {
  ListingHead head;
  Cursor c{text};
  if (c.startsWith("\xEF\xBB\xBF")) c.at += 3;
  for (;;) {
    c.skipBlanks();
    if (c.done() || c.s[c.at] != '<') return head;
    if (c.startsWith("<?")) {
      c.skipPast("?>");
    } else if (c.startsWith("<!--")) {
      c.skipPast("-->");
    } else if (c.startsWith("<!DOCTYPE")) {
      // Nine is the length of the matched text; skipDoctype expects the cursor behind it.
      c.at += 9;
      skipDoctype(c);
    } else {
      break;
    }
  }
  ++c.at;
  const std::string_view root = tagName(c);
  bool closed = false;
  if (root == "softwarelist") {
    head.listing = head.softwareList = true;
    head.listName = attributeOf(c, "name", closed);
  } else if (root == "softwarelists") {
    head.softwareLists = true;
  } else if (root == "mame" || root == "datafile") {
    head.listing = true;
    head.datafile = root == "datafile";
    // No attribute is wanted; the call only moves the cursor past the root's open tag and learns
    // whether that tag is complete.
    attributeOf(c, "", closed);
    if (closed && root == "datafile") head.headerName = datafileHeaderName(c);
  }
  return head;
}

// A listinfo token: a quoted string to its closing quote (on the line), or
// a run of anything but blanks.
std::string_view listinfoToken(Cursor& c) {
  while (!c.done() && (c.s[c.at] == ' ' || c.s[c.at] == '\t' || c.s[c.at] == '\r' || c.s[c.at] == '\n')) ++c.at;
  if (c.done()) return {};
  if (c.s[c.at] == '"') {
    const size_t start = ++c.at;
    while (!c.done() && c.s[c.at] != '"' && c.s[c.at] != '\n') ++c.at;
    const std::string_view token = c.s.substr(start, c.at - start);
    // The closing quote is consumed, but a line feed that cut the string short is left for the
    // next call to skip.
    if (!c.done() && c.s[c.at] == '"') ++c.at;
    return token;
  }
  // A parenthesis is a token of its own only between blanks: "game (" gives two tokens, "game("
  // just one, which listinfoHead does not accept.
  const size_t start = c.at;
  while (!c.done() && !isBlank(c.s[c.at])) ++c.at;
  return c.s.substr(start, c.at - start);
}

ListingHead listinfoHead(std::string_view text) {
  ListingHead head;
  Cursor c{text};
  if (c.startsWith("\xEF\xBB\xBF")) c.at += 3;
  c.skipBlanks();
  const size_t lineEnd = std::min(c.s.find('\n', c.at), c.s.size());
  // The view starts at offset 0, not at the cursor, so that offsets in line and in c mean the same
  // place and line.at can be handed back to c below.
  Cursor line{c.s.substr(0, lineEnd), c.at};
  const std::string_view word = listinfoToken(line);
  if (word != "game" && word != "machine" && word != "resource" && word != "clrmamepro")
    return head;
  if (listinfoToken(line) != "(") return head;
  head.listing = true;
  if (word != "clrmamepro") return head;
  c.at = line.at;
  for (;;) {
    const std::string_view token = listinfoToken(c);
    // The end of the bytes and an empty quoted string both give an empty token, and either ends
    // the search.
    if (token.empty() || token == ")") break;
    if (token == "name") {
      head.headerName = std::string(listinfoToken(c));
      break;
    }
  }
  return head;
}

}  // namespace

ListingHead listingHeadOf(std::string_view bytes) {
  const ListingFormat format = listingFormatOf(bytes);
  if (format == ListingFormat::kRomCenter) {
    ListingHead head;
    head.listing = true;
    head.headerName = romCenterHeaderName(bytes);
    return head;
  }
  const bool utf16 = format == ListingFormat::kListinfoUtf16LE ||
                     format == ListingFormat::kListinfoUtf16BE ||
                     (format == ListingFormat::kXml && bytes.size() >= 2 &&
                      (bytes[0] == '\0' || bytes[1] == '\0' || (bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                       (bytes[0] == '\xFE' && bytes[1] == '\xFF')));
  if (utf16) {
    // Without a mark, the zero half of the first character tells the order: 00 3C is big-endian,
    // 3C 00 little-endian.
    bool bigEndian = bytes[0] == '\0' || bytes[0] == '\xFE';
    const bool marked = bytes[0] == '\xFF' || bytes[0] == '\xFE';
    std::string_view units = bytes.substr(marked ? 2 : 0);
    // Clears the lowest bit of the size, so a unit cut in half by the end of the bytes is dropped:
    // 7 bytes become 6.
    units = units.substr(0, units.size() & ~size_t{1});
    // Owns the converted text only until this function returns; the head keeps its names as
    // strings of its own, not as views into it.
    std::unique_ptr<char[]> text;
    size_t size = 0;
    if (!utf16ToUtf8(units, bigEndian, text, size)) return ListingHead();
    const std::string_view converted(text.get(), size);
    if (format == ListingFormat::kXml) return xmlHead(converted);
    if (isRomCenterStart(converted)) return listingHeadOf(converted);  // a RomCenter DAT in UTF-16
    return listinfoHead(converted);
  }
  return format == ListingFormat::kXml ? xmlHead(bytes) : listinfoHead(bytes);
}

namespace {

// Reads from the source until `bytes` holds `want` bytes or the listing
// ends; false on a failure of the source.
bool readUpTo(ByteSource& source, std::string& bytes, size_t want) {
  // What an earlier call read stays in front, and reading continues from the source's current
  // position. A second call with a larger want therefore extends the same bytes.
  const size_t had = bytes.size();
  bytes.resize(want);
  bool error = false;
  size_t have = had;
  while (have < want) {
    const size_t got = readSource(source, bytes.data() + have, want - have, error);
    if (error) return false;
    if (got == 0) break;
    have += got;
  }
  // Cuts off the unread tail, so a size below want tells the caller that the listing has ended.
  bytes.resize(have);
  return true;
}

}  // namespace

bool readListingHead(const std::string& path, std::string& bytes, ListingHead& head) {
  ByteSource source;
  bytes.clear();
  if (!openSourceFile(source, path)) return false;
  bool ok = beginSource(source, "") && readUpTo(source, bytes, kListingHeadFirstBytes);
  ListingHead h;
  if (ok) h = listingHeadOf(bytes);
  // Fewer bytes than asked for mean the whole listing was seen, so a second read could add
  // nothing: a listing of 10000 bytes is judged once, one of 16384 or more may be read on. A
  // document of several software lists has listing unset and so takes the second read too.
  if (ok && bytes.size() == kListingHeadFirstBytes && (!h.listing || (h.datafile && h.headerName.empty()))) {
    ok = readUpTo(source, bytes, kListingHeadBytes);
    // Judged afresh from the first byte, since the scan keeps no state between calls.
    if (ok) h = listingHeadOf(bytes);
  }
  // Reached on success and on failure alike once the source has been opened, so the result is
  // tested only afterwards.
  closeSource(source);
  if (!ok) return false;
  head = std::move(h);
  return true;
}
