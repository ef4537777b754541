// See html_writer.h. Runs of bytes that need no work are appended in one
// piece; a sequence of two or more bytes is looked at as the code point it
// encodes (C1 controls U+0080-U+009F, noncharacters U+FDD0-U+FDEF and the
// last two of each plane).
#include "report/html_writer.h"

#include "report/utf8_sequence.h"

namespace {

constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
// 65536 bytes, a threshold and not a limit: the buffer is tested between blocks, so one large game
// can take it well past this.
constexpr size_t kFlushSize = 1 << 16;

// True for a byte that ends a run copied as it is. Tab and line feed count too, though the switch
// then passes them unchanged.
bool needsWork(unsigned char c) {
  return c < 0x20 || c >= 0x7F || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

// Needs a valid sequence of two to four bytes. E2 86 92 gives 0x2000, 0x180 and 0x12, together
// U+2192.
uint32_t codePoint(std::string_view sequence) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(sequence[i])); };
  switch (sequence.size()) {
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

bool allowedAsText(uint32_t c) {
  if (c >= 0x80 && c <= 0x9F) return false;
  if (c >= 0xFDD0 && c <= 0xFDEF) return false;
  // Dropping the lowest bit and the plane catches both last code points at once: U+1FFFE and
  // U+1FFFF both give 0xFFFE.
  return (c & 0xFFFE) != 0xFFFE;
}

}  // namespace

void appendHtmlText(std::string& out, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t clean = i;
    while (clean < bytes.size() && !needsWork(static_cast<unsigned char>(bytes[clean]))) ++clean;
    out.append(bytes.data() + i, clean - i);
    i = clean;
    if (i == bytes.size()) break;
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      const size_t length = utf8SequenceLength(bytes, i);
      if (length == 0) {
        out += kReplacement;
        // Steps over one byte only, so the next is judged afresh: FF 41 gives U+FFFD and then "A".
        i += 1;
      } else {
        const std::string_view sequence = bytes.substr(i, length);
        if (allowedAsText(codePoint(sequence)))
          out.append(sequence);
        else
          out += kReplacement;
        i += length;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\t': out += '\t'; break;
      case '\n': out += '\n'; break;
      default: out += kReplacement; break;  // the other controls, DEL
    }
    ++i;
  }
}

void writeHtmlCount(HtmlWriter& w, int64_t value) {
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  const int lead = value < 0 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    // A comma goes before a digit with a multiple of three digits left: 12345 has three left at
    // index 2, giving "12,345". lead keeps "-123" from becoming "-,123".
    if (i > lead && (n - i) % 3 == 0) w.text += ',';
    w.text += digits[i];
  }
}

void writeHtmlNumber(HtmlWriter& w, int64_t value) {
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  w.text.append(digits, static_cast<size_t>(n));
}

void flushHtml(HtmlWriter& w) {
  if (w.text.size() < kFlushSize) return;
  finishHtml(w);
}

void finishHtml(HtmlWriter& w) {
  std::fwrite(w.text.data(), 1, w.text.size(), w.out);
  // Emptied after the write, so that the next call does not send the same text again.
  w.text.clear();
}
