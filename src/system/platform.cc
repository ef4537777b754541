// The requests of system.h whose answer differs between platforms: a
// scratch file, whether standard output is a terminal, the processors to
// use. POSIX systems: tmpfile (in the temporary folder, already unlinked),
// isatty, and the affinity mask where the system has one. Windows: a file
// made in the user's temporary folder (GetTempPath) and opened for
// deletion on close, since the C library's tmpfile makes its file in the
// root of the current drive, which a user may not write; _isatty;
// the processors std::thread reports.
#include <cstdio>
#include <thread>

#include "system/system.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#endif
#endif

#ifdef _WIN32

FILE* openScratchFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return nullptr;
  if (GetTempFileNameW(folder, L"rmd", 0, name) == 0) return nullptr;
  // T: kept in memory where it can be; D: deleted once closed.
  FILE* f = _wfopen(name, L"w+bTD");
  if (!f) DeleteFileW(name);
  return f;
}

bool outputIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

unsigned processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

#else

FILE* openScratchFile() { return std::tmpfile(); }

bool outputIsTerminal() { return isatty(fileno(stdout)) != 0; }

unsigned processorCount() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n ? n : 1;
}

#endif
