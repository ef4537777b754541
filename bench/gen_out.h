// A growing text buffer that the writers fill and hand to the file in
// pieces of about a megabyte.
#ifndef ROMDELTA_BENCH_GEN_OUT_H_
#define ROMDELTA_BENCH_GEN_OUT_H_

#include <cstdarg>
#include <cstdio>
#include <string>

struct Out {
  FILE* file;
  std::string buf;
  bool failed = false;
};

constexpr size_t kFlushAt = 1 << 20;

inline void flushOut(Out& o) {
  if (!o.buf.empty() && std::fwrite(o.buf.data(), 1, o.buf.size(), o.file) != o.buf.size())
    o.failed = true;
  o.buf.clear();
}

// Appends printf-style text; one call writes less than 1024 characters.
inline void put(Out& o, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void put(Out& o, const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  o.buf.append(line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
}

#endif  // ROMDELTA_BENCH_GEN_OUT_H_
