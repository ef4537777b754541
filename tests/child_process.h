// Running a program as a child process, the one thing the tests do that
// differs between platforms: vfork and execve on POSIX systems,
// CreateProcess on Windows. A child that could not be started is told
// apart from one that ran and exited with any status: the program never
// ran, so that is the harness's failure, with the system's reason.
#ifndef ROMDELTA_TESTS_CHILD_PROCESS_H_
#define ROMDELTA_TESTS_CHILD_PROCESS_H_

#include <cstdint>
#include <string>
#include <vector>

struct ChildRun {
  std::string exe;
  std::vector<std::string> args;  // after the program's name
  std::string workDir;
  std::string outPath;  // standard output goes here, standard error to errPath;
  std::string errPath;  // standard input is the null device
  // Variables added to the child's environment, as NAME=VALUE.
  std::vector<std::string> environment;
  // The address space the child may take, in bytes; 0: no limit. POSIX
  // systems only (RLIMIT_AS).
  uint64_t addressSpaceLimit = 0;
  // The size a file the child writes may reach, in bytes (RLIMIT_FSIZE,
  // with SIGXFSZ ignored, so that a write past it fails); 0: no limit.
  // POSIX systems only.
  uint64_t fileSizeLimit = 0;
};

struct ChildEnd {
  bool started = false;
  // When not started: the step that failed and the system's reason, as
  // "chdir to DIR: No such file or directory".
  std::string startFailure;
  int status = -1;  // the exit status; -1 when the child did not exit normally
};

// Runs the child and waits for it. A start that fails for a reason that
// passes (no process to be had for now, the program file still open for
// writing, wine's internal error under load) is tried again after a pause,
// a few times at most.
ChildEnd runChild(const ChildRun& run);

// Whether this platform can limit a child's address space and the size of
// the files it writes.
bool canLimitAddressSpace();
bool canLimitFileSize();

// The full path of the program name on PATH, "" when there is none.
std::string findOnPath(const std::string& name);

#endif  // ROMDELTA_TESTS_CHILD_PROCESS_H_
