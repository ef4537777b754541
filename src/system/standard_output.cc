// See standard_output.h. The descriptor of standard output is duplicated
// for the report's stream, then standard error's descriptor is duplicated
// onto it, so that the stdout stream, unchanged, writes to standard error.
// POSIX systems: dup, dup2, fdopen. Windows: _dup, _dup2, _fdopen.
#include "system/standard_output.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32

FILE* takeStandardOutput() {
  std::fflush(stdout);
  const int report = _dup(_fileno(stdout));
  if (report < 0) return nullptr;
  FILE* f = _fdopen(report, "w");
  if (!f || _dup2(_fileno(stderr), _fileno(stdout)) != 0) {
    if (f) std::fclose(f);
    else _close(report);
    return nullptr;
  }
  return f;
}

#else

FILE* takeStandardOutput() {
  std::fflush(stdout);
  const int report = dup(fileno(stdout));
  if (report < 0) return nullptr;
  FILE* f = fdopen(report, "w");
  if (!f || dup2(fileno(stderr), fileno(stdout)) < 0) {
    if (f) std::fclose(f);
    else close(report);
    return nullptr;
  }
  return f;
}

#endif
