// See standard_output.h. The descriptor of standard output is duplicated
// for the report's stream, then standard error's descriptor is duplicated
// onto it, so that the stdout stream, unchanged, writes to standard error.
// POSIX systems: dup, dup2, fdopen. Windows: _dup, _dup2, _fdopen, and
// _setmode for a binary stream.
#include "system/standard_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32

FILE* takeStandardOutput(bool binary) {
  std::fflush(stdout);
  const int report = _dup(_fileno(stdout));
  if (report < 0) return nullptr;
  if (binary) _setmode(report, _O_BINARY);
  FILE* f = _fdopen(report, binary ? "wb" : "w");
  if (!f || _dup2(_fileno(stderr), _fileno(stdout)) != 0) {
    if (f) std::fclose(f);
    else _close(report);
    return nullptr;
  }
  return f;
}

#else

FILE* takeStandardOutput(bool binary) {
  std::fflush(stdout);
  const int report = dup(fileno(stdout));
  if (report < 0) return nullptr;
  FILE* f = fdopen(report, binary ? "wb" : "w");
  if (!f || dup2(fileno(stderr), fileno(stdout)) < 0) {
    if (f) std::fclose(f);
    else close(report);
    return nullptr;
  }
  return f;
}

#endif
