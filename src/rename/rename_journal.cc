// See rename_journal.h. A line that is not a temp line of four fields is
// passed over, so that a journal cut short by a full disk or written by
// another version costs no more than its unread lines.
#include "rename/rename_journal.h"

#include <cstring>

namespace {

// Takes one pass, so decoded text is not decoded again; a % with an unknown code or fewer than two
// characters after it stays as it is.
std::string unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const std::string_view code = field.substr(i + 1, 2);
      const char c = code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : code == "0D" ? '\r' : 0;
      if (c) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

void parseLine(std::string_view line, std::vector<JournalTemp>& temps) {
  // The sixth slot is there to notice too many fields: a temp line gives n = 5, a longer one stops
  // at 6 and is refused.
  std::string_view fields[6];
  size_t n = 0;
  while (n < 6) {
    const size_t tab = line.find('\t');
    fields[n++] = line.substr(0, tab);
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (n != 5 || fields[0] != "temp") return;
  // Unescaping waits until the line is split, or a tab within a name would count as a separator.
  temps.push_back({unescape(fields[1]), unescape(fields[2]), unescape(fields[3]), unescape(fields[4])});
}

}  // namespace

// Adds to what temps already holds, and leaves it unchanged when the file cannot be opened.
void readJournalTemps(const char* path, std::vector<JournalTemp>& temps) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return;
  std::string text;
  char block[1 << 14];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, got);
  std::fclose(f);
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A carriage return within a name is written as %0D, so a raw one here belongs to the line
    // end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    parseLine(line, temps);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

void writeJournalLine(FILE* f, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) std::fputc('\t', f);
    first = false;
    for (const char c : field) {
      switch (c) {
        // Escaping % itself keeps a name that holds the text %09 intact: it is written as %2509
        // and read back as %09.
        case '%': std::fputs("%25", f); break;
        case '\t': std::fputs("%09", f); break;
        case '\n': std::fputs("%0A", f); break;
        case '\r': std::fputs("%0D", f); break;
        default: std::fputc(c, f);
      }
    }
  }
  std::fputc('\n', f);
}
