// See child_process.h.
//
// Windows: the command line is built by the quoting rules of the C runtime's
// argv parser (a quoted argument; backslashes doubled only before a quote),
// so that every argument reaches the child as it was given; the child
// inherits only the three standard handles given in its start-up
// information. POSIX: the child is made with vfork, which lends it the
// parent's memory until its execve instead of copying the page tables of a
// test that may hold hundreds of megabytes of listings (a fork cost about
// 2 ms a child there, about half of a short run of the program). So everything
// the child needs (its arguments, its environment) is made before vfork,
// and the child makes only system calls and touches nothing but its own
// locals: it does chdir, opens and dup2s its standard descriptors, sets its
// limits and calls execve. A pipe opened close-on-exec carries a failed step and its
// errno back to the parent: an execve that succeeds closes it unwritten,
// so the parent's read tells a start that failed from a program that ran,
// whatever status that program exits with.
#include "child_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32

namespace {

constexpr int kStartAttempts = 6;

// The system's text for an error code, as "text (error N)".
std::string systemMessage(DWORD error) {
  char text[512] = "";
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                           0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ' || text[n - 1] == '.'))
    --n;
  return std::string(text, n) + (n > 0 ? " " : "") + "(error " + std::to_string(error) + ")";
}

// Whether a failed start may pass: not when the program or the folder is
// not there or cannot be run.
bool mayPass(DWORD error) {
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DIRECTORY &&
         error != ERROR_BAD_EXE_FORMAT && error != ERROR_ACCESS_DENIED;
}

std::string quoted(const std::string& arg) {
  std::string q = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    q += c;
  }
  q.append(2 * backslashes, '\\');
  return q + "\"";
}

HANDLE openInherited(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileA(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The parent's environment with the additions, as CreateProcess takes it.
std::string environmentBlock(const std::vector<std::string>& additions) {
  std::string block;
  char* env = GetEnvironmentStringsA();
  for (const char* p = env; *p; p += std::strlen(p) + 1) block.append(p, std::strlen(p) + 1);
  FreeEnvironmentStringsA(env);
  for (const std::string& a : additions) block.append(a.c_str(), a.size() + 1);
  return block + '\0';
}

}  // namespace

ChildEnd runChild(const ChildRun& run) {
  ChildEnd end;
  HANDLE in = openInherited("NUL", false);
  HANDLE out = openInherited(run.outPath, true);
  HANDLE err = openInherited(run.errPath, true);
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    std::string commandLine = quoted(run.exe);
    for (const std::string& a : run.args) {
      commandLine += ' ';
      commandLine += quoted(a);
    }
    std::string env = environmentBlock(run.environment);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    // Wine's process start-up fails now and then with an internal error
    // (1359) when many tests start children at once; the program never ran,
    // so the start is tried again after a pause before it counts as failed.
    BOOL started = FALSE;
    DWORD error = 0;
    int attempts = 0;
    while (!started && attempts < kStartAttempts && (attempts == 0 || mayPass(error))) {
      if (attempts > 0) Sleep(200 * attempts);
      ++attempts;
      started = CreateProcessA(run.exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               run.environment.empty() ? nullptr : env.data(), run.workDir.c_str(),
                               &si, &pi);
      if (!started) error = GetLastError();
    }
    if (started) {
      end.started = true;
      DWORD code = 0;
      if (WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(pi.hProcess, &code))
        end.status = static_cast<int>(code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    } else {
      end.startFailure = "CreateProcess in " + run.workDir + ": " + systemMessage(error) + ", " +
                         std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts");
    }
  } else {
    end.startFailure = "the standard handles could not be opened (" + run.outPath + "): " +
                       systemMessage(GetLastError());
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return end;
}

bool canLimitAddressSpace() { return false; }
bool canLimitFileSize() { return false; }

std::string findOnPath(const std::string& name) {
  char path[MAX_PATH];
  const DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", MAX_PATH, path, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(path, n) : "";
}

#else

namespace {

constexpr int kStartAttempts = 5;

// The steps of a child's start, in the order it takes them.
enum StartStep { kChdir, kOpenOut, kOpenErr, kOpenIn, kDup, kAddressLimit, kFileSizeSignal, kFileSizeLimit, kExec };

// What a child whose start failed writes to its parent.
struct StartFault {
  int step;
  int error;
};

[[noreturn]] void failStart(int pipe, StartStep step) {
  const StartFault fault{step, errno};
  const ssize_t written = write(pipe, &fault, sizeof fault);
  (void)written;  // the parent sees the child's end either way
  _exit(127);
}

std::string stepName(int step, const ChildRun& run) {
  switch (step) {
    case kChdir: return "chdir to " + run.workDir;
    case kOpenOut: return "open of " + run.outPath;
    case kOpenErr: return "open of " + run.errPath;
    case kOpenIn: return "open of /dev/null";
    case kDup: return "dup2 of the standard descriptors";
    case kAddressLimit: return "setrlimit(RLIMIT_AS)";
    case kFileSizeSignal: return "ignoring SIGXFSZ";
    case kFileSizeLimit: return "setrlimit(RLIMIT_FSIZE)";
    default: return "execve";
  }
}

// Whether a failed start may pass on a later try: no process or memory to
// be had for now, or the program file still open for writing elsewhere.
bool mayPass(int error) { return error == EAGAIN || error == ENOMEM || error == ETXTBSY || error == EINTR; }

// The parent's environment, a variable that an addition names replaced.
std::vector<std::string> childEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    bool replaced = false;
    for (const std::string& a : additions)
      replaced = replaced || (eq != std::string::npos && a.compare(0, eq + 1, entry, 0, eq + 1) == 0);
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), additions.begin(), additions.end());
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// In the child: everything up to execve, which returns only on failure.
[[noreturn]] void startChild(const ChildRun& run, char* const* argv, char* const* envp, int pipe) {
  if (chdir(run.workDir.c_str()) != 0) failStart(pipe, kChdir);
  const int out = open(run.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) failStart(pipe, kOpenOut);
  const int err = open(run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (err < 0) failStart(pipe, kOpenErr);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (in < 0) failStart(pipe, kOpenIn);
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) failStart(pipe, kDup);
  if (run.addressSpaceLimit) {
    struct rlimit limit = {run.addressSpaceLimit, run.addressSpaceLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) failStart(pipe, kAddressLimit);
  }
  if (run.fileSizeLimit) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (sigaction(SIGXFSZ, &ignore, nullptr) != 0) failStart(pipe, kFileSizeSignal);
    struct rlimit limit = {run.fileSizeLimit, run.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) failStart(pipe, kFileSizeLimit);
  }
  execve(argv[0], argv, envp);
  failStart(pipe, kExec);
}

// The child's start, apart from the loop that retries it: no local of the
// caller is live across vfork. Returns the child's pid, or -1 with errno.
__attribute__((noinline)) pid_t spawnChild(const ChildRun& run, char* const* argv, char* const* envp,
                                           int fds[2]) {
  const pid_t pid = vfork();
  if (pid == 0) {
    close(fds[0]);
    startChild(run, argv, envp, fds[1]);
  }
  return pid;
}

}  // namespace

ChildEnd runChild(const ChildRun& run) {
  std::vector<std::string> args{run.exe};
  args.insert(args.end(), run.args.begin(), run.args.end());
  std::vector<std::string> env = childEnvironment(run.environment);
  const std::vector<char*> argv = pointers(args), envp = pointers(env);
  ChildEnd end;
  std::string failure;
  int error = 0, attempts = 0;
  while (attempts < kStartAttempts && (attempts == 0 || mayPass(error))) {
    if (attempts > 0) usleep(100000 * attempts);
    ++attempts;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      error = errno;
      failure = "pipe2";
      continue;
    }
    const pid_t pid = spawnChild(run, argv.data(), envp.data(), fds);
    error = errno;
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      failure = "vfork";
      continue;
    }
    StartFault fault{};
    ssize_t got;
    do got = read(fds[0], &fault, sizeof fault);
    while (got < 0 && errno == EINTR);
    close(fds[0]);
    int status = 0;
    pid_t waited;
    do waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof fault)) {
      error = fault.error;
      failure = stepName(fault.step, run);
      continue;
    }
    end.started = true;
    end.status = waited == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
  }
  end.startFailure = failure + ": " + std::strerror(error) + ", " + std::to_string(attempts) +
                     (attempts == 1 ? " attempt" : " attempts");
  return end;
}

bool canLimitAddressSpace() { return true; }
bool canLimitFileSize() { return true; }

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t from = 0;
  while (from <= dirs.size()) {
    size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string candidate = (to > from ? dirs.substr(from, to - from) : ".") + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = to + 1;
  }
  return "";
}

#endif
