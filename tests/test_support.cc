#include "test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string makeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/romdelta-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

const std::string kBanner =
    "===============================================================================\n"
    "Romdelta v1.0 (15 April 2000)\n"
    "Written by the Romdelta developers\n"
    "===============================================================================\n";

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool fileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

namespace {

// Runs exe (the program, or the refusing one when options.refuse is set,
// if exe is empty) with these arguments in workDir, standard input from
// /dev/null, under the limits of `options`.
RunResult runChild(std::string exe, const std::vector<std::string>& args,
                   const std::string& workDir, const RunOptions& options) {
  const std::string outPath = workDir + "/.stdout";
  const std::string errPath = workDir + "/.stderr";
  if (exe.empty()) exe = options.refuse.empty() ? ROMDELTA_EXE : ROMDELTA_REFUSING_EXE;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(127);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.addressSpaceLimit != 0) {
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.addressSpaceLimit);
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (options.fileSizeLimit != 0) {
#ifdef ROMDELTA_COVERAGE_BUILD
      // The coverage counters, written at exit, would be cut short as well
      // and spoil those of every later run: they go to a scratch copy.
      if (setenv("GCOV_PREFIX", (workDir + "/.counters").c_str(), 1) != 0) _exit(127);
#endif
      struct rlimit limit;
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.fileSizeLimit);
      if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    if (!options.refuse.empty() && setenv("ROMDELTA_REFUSE", options.refuse.c_str(), 1) != 0)
      _exit(127);
    std::vector<char*> argv;
    argv.push_back(exe.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

}  // namespace

RunResult runRomdelta(const std::vector<std::string>& args, const std::string& workDir,
                      const RunOptions& options) {
  return runChild("", args, workDir, options);
}

RunResult runRomdeltaLimited(const std::vector<std::string>& args, const std::string& workDir,
                             size_t addressSpace) {
  RunOptions options;
  options.addressSpaceLimit = addressSpace;
  return runChild("", args, workDir, options);
}

RunResult runShell(const std::string& command, const std::string& workDir) {
  const std::string define = "romdelta() { '" + std::string(ROMDELTA_EXE) + "' \"$@\"; }; ";
  return runChild("/bin/bash", {"-c", define + command}, workDir, {});
}

std::string sourcePath(const std::string& relative) {
  return std::string(ROMDELTA_SOURCE_DIR) + "/" + relative;
}

std::string sharedDataDir() {
  std::string dir = std::string(ROMDELTA_SOURCE_DIR) + "/../shared/data/real";
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : "";
}

bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}
