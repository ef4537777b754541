// See child_process.h.
//
// Windows: the command line is built by the quoting rules of the C runtime's
// argv parser (a quoted argument; backslashes doubled only before a quote),
// so that every argument reaches the child as it was given; the child
// inherits only the three standard handles given in its start-up
// information. POSIX: fork, then in the child chdir, dup2 of the standard
// descriptors, the environment's additions, setrlimit and execv.
#include "child_process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32

namespace {

constexpr int kStartAttempts = 6;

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

int runChild(const ChildRun& run) {
  HANDLE in = openInherited("NUL", false);
  HANDLE out = openInherited(run.outPath, true);
  HANDLE err = openInherited(run.errPath, true);
  int status = -1;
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
    // so the start is tried again after a pause before the run counts as
    // failed.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
      if (attempt > 0) Sleep(200 * attempt);
      started = CreateProcessA(run.exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               run.environment.empty() ? nullptr : env.data(), run.workDir.c_str(),
                               &si, &pi);
      if (!started) error = GetLastError();
    }
    if (started) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      DWORD code = 0;
      if (GetExitCodeProcess(pi.hProcess, &code)) status = static_cast<int>(code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    } else {
      std::fprintf(stderr, "CreateProcess of %s failed %d times: error %lu\n", run.exe.c_str(),
                   kStartAttempts, error);
    }
  } else {
    std::fprintf(stderr, "the standard handles of %s could not be opened: error %lu\n", run.exe.c_str(),
                 GetLastError());
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return status;
}

bool canLimitAddressSpace() { return false; }
bool canLimitFileSize() { return false; }

std::string findOnPath(const std::string& name) {
  char path[MAX_PATH];
  const DWORD n = SearchPathA(nullptr, name.c_str(), ".exe", MAX_PATH, path, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(path, n) : "";
}

#else

int runChild(const ChildRun& run) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(run.workDir.c_str()) != 0) _exit(127);
    int out = open(run.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const std::string& e : run.environment) putenv(const_cast<char*>(e.c_str()));
    if (run.addressSpaceLimit) {
      struct rlimit limit = {run.addressSpaceLimit, run.addressSpaceLimit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (run.fileSizeLimit) {
      struct rlimit limit = {run.fileSizeLimit, run.fileSizeLimit};
      if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    std::vector<char*> argv;
    std::string exe = run.exe;
    argv.push_back(exe.data());
    std::vector<std::string> copies(run.args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
