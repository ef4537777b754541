// See xml_fast_scan.h. Each step handles the one construct at `pos` inside
// the checked bytes [pos, checked) and returns kNext, or kMore when the
// construct runs past them (nothing is changed then: the step is repeated
// on a fuller buffer), or kQuit to give up. Values are stored only once the
// whole construct is seen, so a repeated step stores nothing twice.
#include "listing/xml/xml_fast_scan.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "listing/dat/dat_index.h"
#include "listing/xml/xml_char_check.h"
#include "listing/xml/xml_fast_keep.h"
#include "listing/xml/xml_fast_prolog.h"
#include "listing/xml/xml_fast_text.h"

namespace {

enum Step { kNext, kMore, kQuit, kNoMem };

enum : unsigned char { kNameStart = 1, kNameChar = 2, kBlank = 4, kValueStop = 8 };

struct ClassTable {
  unsigned char c[256] = {};
  constexpr ClassTable() {
    for (int i = 'a'; i <= 'z'; ++i) c[i] = c[i - 'a' + 'A'] = kNameStart | kNameChar;
    c[static_cast<int>('_')] = c[static_cast<int>(':')] = kNameStart | kNameChar;
    for (int i = '0'; i <= '9'; ++i) c[i] = kNameChar;
    c[static_cast<int>('.')] = c[static_cast<int>('-')] = kNameChar;
    for (char b : {' ', '\t', '\n', '\r'}) c[static_cast<unsigned char>(b)] = kBlank;
    for (char b : {'\t', '\n', '\r', '"', '\'', '<', '&'}) c[static_cast<unsigned char>(b)] |= kValueStop;
  }
};
constexpr ClassTable kClass;

inline unsigned char classOf(char c) { return kClass.c[static_cast<unsigned char>(c)]; }

struct FastScan {
  XmlSource* source = nullptr;
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  size_t size = 0;     // bytes read into the buffer
  size_t pos = 0;      // start of the next construct
  size_t checked = 0;  // bytes checked to be allowed characters
  bool eof = false;
  bool rootClosed = false;
  std::string names;              // the open elements' names, one after another
  std::vector<size_t> nameStarts;  // where each begins in names
  std::vector<XmlAttribute> attributes;
  FastKeep keep;
};

// The end of the name at p, or nullptr when p starts none. A name that
// runs to `end` returns `end`.
const char* nameEnd(const char* p, const char* end) {
  if (p == end) return end;
  if (!(classOf(*p) & kNameStart)) return nullptr;
  for (++p; p < end && (classOf(*p) & kNameChar); ++p) {
  }
  return p;
}

const char* skipBlanks(const char* p, const char* end) {
  while (p < end && (classOf(*p) & kBlank)) ++p;
  return p;
}

// Scans one quoted attribute value from its opening quote at p; sets
// `close` to the closing quote.
Step scanValue(const char* p, const char* end, XmlAttribute& a, const char*& close) {
  const char quote = *p;
  a.value = p + 1;
  for (++p;; ++p) {
    while (p < end && !(classOf(*p) & kValueStop)) ++p;
    if (p == end) return kMore;
    char c = *p;
    if (c == quote) break;
    if (c == '<') return kQuit;
    if (c == '&') {
      uint32_t codePoint;
      long n = readReference(p, end, codePoint);
      if (n < 0) return kMore;
      if (n == 0) return kQuit;
      a.references = true;
      p += n - 1;
    } else if (c != '"' && c != '\'') {
      a.blanks = true;  // a raw tab, CR or LF
    }
  }
  a.valueSize = static_cast<size_t>(p - a.value);
  close = p;
  return kNext;
}

bool sameName(const XmlAttribute& a, const XmlAttribute& b) {
  return a.nameSize == b.nameSize && std::memcmp(a.name, b.name, a.nameSize) == 0;
}

// Reads the attributes after the element name up to ">" or "/>".
Step scanAttributes(FastScan& s, const char*& p, const char* end, bool& empty) {
  s.attributes.clear();
  for (;;) {
    const char* q = skipBlanks(p, end);
    if (q == end) return kMore;
    if (*q == '>') {
      p = q + 1;
      empty = false;
      return kNext;
    }
    if (*q == '/') {
      if (q + 1 == end) return kMore;
      if (q[1] != '>') return kQuit;
      p = q + 2;
      empty = true;
      return kNext;
    }
    if (q == p) return kQuit;  // no blank before the attribute
    XmlAttribute a;
    a.name = q;
    const char* n = nameEnd(q, end);
    if (!n) return kQuit;
    if (n == end) return kMore;
    a.nameSize = static_cast<size_t>(n - q);
    q = skipBlanks(n, end);
    if (q == end) return kMore;
    if (*q != '=') return kQuit;
    q = skipBlanks(q + 1, end);
    if (q == end) return kMore;
    if (*q != '"' && *q != '\'') return kQuit;
    const char* close = nullptr;
    Step st = scanValue(q, end, a, close);
    if (st != kNext) return st;
    for (const XmlAttribute& b : s.attributes)
      if (sameName(a, b)) return kQuit;
    try {
      s.attributes.push_back(a);
    } catch (const std::bad_alloc&) {
      return kNoMem;
    }
    p = close + 1;
  }
}

Step startTag(FastScan& s, const char* tag, const char* end) {
  const char* n = nameEnd(tag + 1, end);
  if (!n) return kQuit;
  if (n == end) return kMore;
  const char* p = n;
  bool empty = false;
  Step st = scanAttributes(s, p, end, empty);
  if (st != kNext) return st;
  if (s.rootClosed) return kQuit;  // a second root
  std::string_view name(tag + 1, static_cast<size_t>(n - tag - 1));
  size_t depth = s.nameStarts.size() + 1;
  if (depth > kFastScanMaxDepth) return kQuit;
  KeepResult kept = keepStart(s.keep, depth, name, s.attributes);
  if (kept == KeepResult::kQuit) return kQuit;
  if (kept == KeepResult::kNoMemory) return kNoMem;
  if (empty) {
    if (!keepEnd(s.keep, depth)) return kNoMem;
    if (depth == 1) s.rootClosed = true;
  } else {
    try {
      s.nameStarts.push_back(s.names.size());
      s.names.append(name);
    } catch (const std::bad_alloc&) {
      return kNoMem;
    }
  }
  s.pos = static_cast<size_t>(p - s.buffer.get());
  return kNext;
}

Step endTag(FastScan& s, const char* tag, const char* end) {
  const char* n = nameEnd(tag + 2, end);
  if (!n) return kQuit;
  if (n == end) return kMore;
  const char* q = skipBlanks(n, end);
  if (q == end) return kMore;
  if (*q != '>' || s.nameStarts.empty()) return kQuit;
  std::string_view name(tag + 2, static_cast<size_t>(n - tag - 2));
  if (std::string_view(s.names).substr(s.nameStarts.back()) != name) return kQuit;
  if (!keepEnd(s.keep, s.nameStarts.size())) return kNoMem;
  s.names.resize(s.nameStarts.back());
  s.nameStarts.pop_back();
  if (s.nameStarts.empty()) s.rootClosed = true;
  s.pos = static_cast<size_t>(q + 1 - s.buffer.get());
  return kNext;
}

// The first "ab" at or after p, or nullptr when the end comes first.
const char* findPair(const char* p, const char* end, char a, char b) {
  for (;;) {
    p = static_cast<const char*>(std::memchr(p, a, static_cast<size_t>(end - p)));
    if (!p || p + 1 >= end) return nullptr;
    if (p[1] == b) return p;
    ++p;
  }
}

Step comment(FastScan& s, const char* tag, const char* end) {
  const char* dashes = findPair(tag + 4, end, '-', '-');
  if (!dashes || dashes + 2 >= end) return kMore;
  if (dashes[2] != '>') return kQuit;
  s.pos = static_cast<size_t>(dashes + 3 - s.buffer.get());
  return kNext;
}

Step cdata(FastScan& s, const char* tag, const char* end) {
  if (s.nameStarts.empty()) return kQuit;
  const char* text = tag + 9;
  const char* close = text;
  for (;;) {
    close = findPair(close, end, ']', ']');
    if (!close || close + 2 >= end) return kMore;
    if (close[2] == '>') break;
    ++close;
  }
  if (!keepText(s.keep, s.nameStarts.size(), text, close, false)) return kNoMem;
  s.pos = static_cast<size_t>(close + 3 - s.buffer.get());
  return kNext;
}

Step processingInstruction(FastScan& s, const char* tag, const char* end) {
  const char* n = nameEnd(tag + 2, end);
  if (!n) return kQuit;
  if (n == end) return kMore;
  if (n - tag >= 5 && (tag[2] | 0x20) == 'x' && (tag[3] | 0x20) == 'm' && (tag[4] | 0x20) == 'l')
    return kQuit;  // "xml" (any case) starts no target the fast path takes
  if (*n == '?') {  // "<?target?>"
    if (n + 1 == end) return kMore;
    if (n[1] != '>') return kQuit;
  } else if (!(classOf(*n) & kBlank)) {
    return kQuit;
  }
  const char* close = findPair(n, end, '?', '>');
  if (!close) return kMore;
  s.pos = static_cast<size_t>(close + 2 - s.buffer.get());
  return kNext;
}

// A construct starting with "<".
Step markup(FastScan& s, const char* tag, const char* end) {
  if (end - tag < 2) return kMore;
  if (tag[1] == '/') return s.rootClosed ? kQuit : endTag(s, tag, end);
  if (tag[1] == '?') return processingInstruction(s, tag, end);
  if (tag[1] != '!') return startTag(s, tag, end);
  size_t have = static_cast<size_t>(end - tag);
  if (have >= 4 && std::memcmp(tag, "<!--", 4) == 0) return comment(s, tag, end);
  if (have >= 9 && std::memcmp(tag, "<![CDATA[", 9) == 0) return cdata(s, tag, end);
  if (std::memcmp(tag, "<![CDATA[", have < 9 ? have : 9) == 0 ||
      std::memcmp(tag, "<!--", have < 4 ? have : 4) == 0)
    return kMore;
  return kQuit;
}

Step step(FastScan& s) {
  const char* p = s.buffer.get() + s.pos;
  const char* end = s.buffer.get() + s.checked;
  if (p == end) return kMore;
  if (*p == '<') return markup(s, p, end);
  if (s.rootClosed) {  // only blanks after the root
    const char* q = skipBlanks(p, end);
    if (q < end && *q != '<') return kQuit;
    s.pos = static_cast<size_t>(q - s.buffer.get());
    return q == end ? kMore : kNext;
  }
  // Most character data is the blanks between two tags: nothing in them to
  // look for or to check.
  const char* text = skipBlanks(p, end);
  if (text == end) return kMore;
  const char* lt = *text == '<' ? text
                                : static_cast<const char*>(std::memchr(text, '<', static_cast<size_t>(end - text)));
  if (!lt) return kMore;
  if (lt != text && plainText(p, lt)) {  // the blanks before hold no CR either
    if (!keepPlainText(s.keep, s.nameStarts.size(), p, lt)) return kNoMem;
  } else {
    if (lt != text && !checkContent(text, lt)) return kQuit;
    if (!keepText(s.keep, s.nameStarts.size(), p, lt, true)) return kNoMem;
  }
  s.pos = static_cast<size_t>(lt - s.buffer.get());
  return kNext;
}

// Keeps the unfinished tail, reads more and checks the new bytes.
FastScanResult refill(FastScan& s) {
  if (s.pos > 0) {
    std::memmove(s.buffer.get(), s.buffer.get() + s.pos, s.size - s.pos);
    s.size -= s.pos;
    s.checked -= s.pos;
    s.pos = 0;
  }
  if (s.size == s.capacity) {
    size_t grown = s.capacity * 2;
    std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown]);
    if (!bigger) return FastScanResult::kNoMemory;
    std::memcpy(bigger.get(), s.buffer.get(), s.size);
    s.buffer = std::move(bigger);
    s.capacity = grown;
  }
  bool error = false;
  size_t want = s.capacity - s.size;
  size_t got = readSource(*s.source, s.buffer.get() + s.size, want, error);
  if (error) return FastScanResult::kReadError;
  s.size += got;
  s.eof = got < want;
  bool invalid = false;
  s.checked += checkXmlChars(reinterpret_cast<const unsigned char*>(s.buffer.get() + s.checked),
                             s.size - s.checked, invalid);
  if (invalid || (s.eof && s.checked < s.size)) return FastScanResult::kGiveUp;
  return FastScanResult::kDone;
}

// The offset of the document after the byte-order mark and blanks, read
// from the first chunk; a document of nothing else there gives up.
FastScanResult findDocumentStart(FastScan& s, uint64_t& start) {
  FastScanResult r = refill(s);
  if (r != FastScanResult::kDone) return r;
  const char* b = s.buffer.get();
  size_t i = s.size >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (i < s.size && (classOf(b[i]) & kBlank)) ++i;
  if (i == s.size || b[i] != '<') return FastScanResult::kGiveUp;
  start = i;
  return FastScanResult::kDone;
}

FastScanResult scanBody(FastScan& s) {
  for (;;) {
    Step st = step(s);
    if (st == kNext) continue;
    if (st == kQuit) return FastScanResult::kGiveUp;
    if (st == kNoMem) return FastScanResult::kNoMemory;
    if (s.eof) {
      bool complete = s.rootClosed && s.pos == s.size && !s.keep.inGame;
      return complete ? FastScanResult::kDone : FastScanResult::kGiveUp;
    }
    FastScanResult r = refill(s);
    if (r != FastScanResult::kDone) return r;
  }
}

FastScanResult scan(FastScan& s, size_t chunkBytes) {
  s.capacity = chunkBytes < 16 ? 16 : chunkBytes;
  s.buffer.reset(new (std::nothrow) char[s.capacity]);
  if (!s.buffer) return FastScanResult::kNoMemory;
  if (!seekSource(*s.source, 0)) return FastScanResult::kReadError;
  uint64_t docStart = 0, root = 0;
  FastScanResult r = findDocumentStart(s, docStart);
  if (r != FastScanResult::kDone) return r;
  switch (findXmlRoot(*s.source, docStart, chunkBytes, root)) {
    case PrologResult::kRoot:
      break;
    case PrologResult::kGiveUp:
      return FastScanResult::kGiveUp;
    case PrologResult::kNoMemory:
      return FastScanResult::kNoMemory;
    case PrologResult::kReadError:
      return FastScanResult::kReadError;
  }
  if (!seekSource(*s.source, root)) return FastScanResult::kReadError;
  s.size = s.pos = s.checked = 0;
  s.eof = false;
  r = refill(s);
  if (r != FastScanResult::kDone) return r;
  return scanBody(s);
}

}  // namespace

FastScanResult scanXmlFast(Dat& dat, XmlSource& source, size_t chunkBytes) {
  FastScan s;
  s.source = &source;
  const uint64_t bytes = isPlainFileSource(source) ? regularFileSize(source.file) : source.memory.size();
  beginKeep(s.keep, dat, bytes);
  FastScanResult r = scan(s, chunkBytes);
  if (r == FastScanResult::kDone && !finishKeep(s.keep)) r = FastScanResult::kNoMemory;
  if (r != FastScanResult::kDone) releaseKeep(s.keep);
  return r;
}
