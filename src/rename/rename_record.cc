// See rename_record.h. Lines are parsed one by one into the record's
// plans and steps (their texts kept in one block); a plan is held apart
// until its "planned" line and dropped when reading stops before it. What
// was read stays as it is when reading stops: the steps and marks before
// the first unsound line are exactly those the file held, so that a file
// cut short by a full disk or written over in part costs no more than its
// unread lines.
#include "rename/rename_record.h"

#include <cstdio>
#include <cstdlib>

#include "system/crc32.h"
#include "system/folder_entries.h"

namespace {

// Escaping leaves no raw tab or line feed inside a field, so those two bytes can only be
// separators. The percent sign is escaped too, or a name holding the text %09 would read back as a
// tab.
void appendEscaped(std::string& out, std::string_view field) {
  for (const char c : field) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\t': out += "%09"; break;
      case '\n': out += "%0A"; break;
      case '\r': out += "%0D"; break;
      default: out += c;
    }
  }
}

// Undoes appendEscaped in a single pass, so "%2509" gives "%09" and not a tab. A percent sign
// before any other code, lower-case "%0a" included, is kept as it stands.
TextSpan keepUnescaped(std::string& text, std::string_view field) {
  const size_t at = text.size();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const std::string_view code = field.substr(i + 1, 2);
      const char c = code == "25" ? '%' : code == "09" ? '\t' : code == "0A" ? '\n' : code == "0D" ? '\r' : 0;
      if (c) {
        text += c;
        i += 2;
        continue;
      }
    }
    text += field[i];
  }
  // An offset and a length rather than a view, because text keeps growing and may move its bytes.
  return TextSpan{static_cast<uint32_t>(at), static_cast<uint32_t>(text.size() - at)};
}

// A path below DIR: one name, or a listing folder and a name, each safe.
bool safePath(std::string_view path) {
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return !unsafeNameReason(path, windowsNameRules());
  return !unsafeNameReason(path.substr(0, slash), windowsNameRules()) &&
         !unsafeNameReason(path.substr(slash + 1), windowsNameRules());
}

bool isHex8(std::string_view s, uint32_t& value) {
  if (s.size() != 8) return false;
  value = 0;
  for (const char c : s) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

// At most 18 digits are taken, so the value stays below 10^18 and cannot overflow 64 bits. Signs,
// blanks and an empty field are refused.
bool number(std::string_view s, uint64_t& value) {
  if (s.empty() || s.size() > 18) return false;
  value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

constexpr size_t kMaxFields = 6;

// Splits a checked line into its fields (the check left out); 0 when the
// check fails.
size_t checkedFields(std::string_view line, std::string_view* fields) {
  // The last tab starts the check, as fields hold no raw tabs. The fields returned are views into
  // the line, still escaped.
  const size_t tab = line.rfind('\t');
  uint32_t check = 0;
  if (tab == std::string_view::npos || !isHex8(line.substr(tab + 1), check)) return 0;
  std::string_view rest = line.substr(0, tab);
  if (crc32(rest) != check) return 0;
  size_t n = 0;
  while (n < kMaxFields) {
    const size_t t = rest.find('\t');
    fields[n++] = rest.substr(0, t);
    if (t == std::string_view::npos) return n;
    rest.remove_prefix(t + 1);
  }
  // More than kMaxFields fields counts as a failed check, which also keeps the writes inside the
  // caller's array.
  return 0;
}

}  // namespace

std::string recordLine(std::initializer_list<std::string_view> fields) {
  std::string line;
  bool first = true;
  for (const std::string_view f : fields) {
    if (!first) line += '\t';
    first = false;
    appendEscaped(line, f);
  }
  // Tab, eight digits, line feed and the ending zero take 11 bytes. The CRC covers the escaped
  // text, the same bytes checkedFields hashes.
  char check[16];
  std::snprintf(check, sizeof check, "\t%08x\n", static_cast<unsigned>(crc32(line)));
  line += check;
  return line;
}

std::string recordHeader() {
  return recordLine({"romdelta-renames", std::to_string(kRenameRecordVersion)});
}

void parseRenameRecord(std::string_view bytes, RenameRecord& r) {
  r.text.clear();
  r.plans.clear();
  r.steps.clear();
  size_t soundEnd = 0, at = 0;
  int64_t lineNo = 0;
  bool inPlan = false;
  RecordPlan pending;
  bool stopped = false;
  while (at < bytes.size() && !stopped) {
    // Lines are split before unescaping, so a line feed in a name, written %0A, cannot end a line.
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) break;  // cut short
    const std::string_view line = bytes.substr(at, end - at);
    ++lineNo;
    std::string_view f[kMaxFields];
    const size_t n = checkedFields(line, f);
    bool ok = n > 0;
    bool settles = false;  // the bytes up to here are sound
    uint64_t value = 0;
    if (ok && lineNo == 1) {
      ok = n == 2 && f[0] == "romdelta-renames" && number(f[1], value) && value >= 1;
      settles = true;
    } else if (ok && f[0] == "plan") {
      ok = n == 3 && !inPlan;
      if (ok) {
        inPlan = true;
        pending.oldDigest = keepUnescaped(r.text, f[1]);
        pending.newDigest = keepUnescaped(r.text, f[2]);
        pending.first = static_cast<uint32_t>(r.steps.size());
      }
    } else if (ok && (f[0] == "folder" || f[0] == "move")) {
      RecordStep s;
      s.makeFolder = f[0] == "folder";
      ok = inPlan && n == (s.makeFolder ? 2u : 4u);
      if (ok && s.makeFolder) {
        s.to = keepUnescaped(r.text, f[1]);
        // Checked on the unescaped text, the form later used as a path. safePath would accept
        // "a/b", but a folder step must be a single name.
        ok = safePath(spanText(r.text, s.to)) && s.to.size > 0 &&
             spanText(r.text, s.to).find('/') == std::string_view::npos;
      } else if (ok) {
        s.from = keepUnescaped(r.text, f[1]);
        s.to = keepUnescaped(r.text, f[2]);
        s.old = keepUnescaped(r.text, f[3]);
        ok = safePath(spanText(r.text, s.from)) && safePath(spanText(r.text, s.to)) &&
             (s.old.size == 0 || safePath(spanText(r.text, s.old)));
      }
      if (ok) r.steps.push_back(s);
    } else if (ok && f[0] == "planned") {
      // The count must match the steps read since the "plan" line: three steps followed by
      // "planned 2" stop the reading, so a plan with a lost line is never used.
      ok = n == 2 && inPlan && number(f[1], value) && value == r.steps.size() - pending.first;
      if (ok) {
        pending.count = static_cast<uint32_t>(value);
        r.plans.push_back(pending);
        inPlan = false;
        settles = true;
      }
    } else if (ok && (f[0] == "done" || f[0] == "refused" || f[0] == "back")) {
      // Step numbers run on across plans: after plans of 2 and 3 steps, "done 4" marks the second
      // step of the second plan. A later mark replaces an earlier one, as when "refused" is
      // followed by "back".
      ok = n == 2 && !inPlan && number(f[1], value) && value >= 1 && value <= r.steps.size();
      if (ok) {
        r.steps[value - 1].mark = f[0] == "done" ? StepMark::kDone : f[0] == "refused" ? StepMark::kRefused
                                                                                      : StepMark::kBack;
        settles = true;
      }
    } else {
      ok = false;
    }
    if (!ok) {
      stopped = true;
      break;
    }
    at = end + 1;
    if (settles) soundEnd = at;
  }
  // Drops the steps of a plan left open. Its lines are not in sound either, so the numbers of
  // steps appended later still agree with the file once it is rewritten from sound.
  if (inPlan) r.steps.resize(pending.first);
  r.sound.assign(bytes.substr(0, soundEnd));
  // An empty file counts as whole, with sound empty.
  r.whole = soundEnd == bytes.size();
  r.damagedLine = 0;
  if (!r.whole) {
    r.damagedLine = 1;
    for (const char c : r.sound) r.damagedLine += c == '\n';
  }
}

bool readRenameRecord(const std::string& path, RenameRecord& r, std::string& message) {
  r = RenameRecord();
  // No file is a success with exists left false, which the caller can tell from a file that fails
  // to open.
  if (entryKind(path.c_str()) == EntryKind::kNone) return true;
  r.exists = true;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    message = "cannot be opened";
    return false;
  }
  std::string bytes;
  char block[1 << 14];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, got);
  // fread returns 0 both at the end and on an error, so the error flag is asked for, and before
  // fclose ends the stream. Bytes from a failed read are not parsed, since they would look like a
  // record cut short.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    message = "cannot be read";
    return false;
  }
  parseRenameRecord(bytes, r);
  return true;
}
