#include "test_support.h"

#include "child_process.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

std::string makeTempDir() {
  const char* base = std::getenv("TMPDIR");
  const std::filesystem::path dir =
      base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "romdelta-test-%012llx",
                  static_cast<unsigned long long>(random() & 0xffffffffffffULL));
    const std::filesystem::path path = dir / name;
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) return path.generic_string();
  }
  throw std::runtime_error("no temporary directory could be made");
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
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found &&
         !error;
}

std::string readText(const std::string& path) {
  const std::string bytes = readFile(path);
#ifdef _WIN32
  // Text as Windows writes it: every line ends with CR LF. A bare LF is
  // shown, so that it fails every comparison with expected text.
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += "<bare LF>";
    text += bytes[i];
  }
  return text;
#else
  return bytes;
#endif
}

namespace {

// A child that could not be started is the harness's failure: the program
// never ran, so no status or output of it is there to check. The exception
// ends the test with this message.
int statusOf(const ChildRun& run, const ChildEnd& end) {
  if (!end.started) throw std::runtime_error("could not start " + run.exe + ": " + end.startFailure);
  return end.status;
}

// Runs exe (the program, or the refusing one when options.refuse is set,
// if exe is empty) with these arguments in workDir, standard input from
// the null device, its output captured, under the limits of `options`.
RunResult runCaptured(std::string exe, const std::vector<std::string>& args,
                      const std::string& workDir, const RunOptions& options) {
  if (exe.empty()) exe = options.refuse.empty() ? ROMDELTA_EXE : ROMDELTA_REFUSING_EXE;
  // Each run's output files have names of their own: on Windows a file
  // just deleted may not be made again under its name at once (another
  // handle to it, say of the console host that started the child, may
  // still be open).
  static std::atomic<unsigned> runs{0};
  const std::string number = std::to_string(runs++);
  ChildRun run;
  run.exe = exe;
  run.args = args;
  run.workDir = workDir;
  run.outPath = workDir + "/.stdout." + number;
  run.errPath = workDir + "/.stderr." + number;
  run.addressSpaceLimit = options.addressSpaceLimit;
  run.fileSizeLimit = options.fileSizeLimit;
#ifdef ROMDELTA_COVERAGE_BUILD
  // The coverage counters, written at exit, would be cut short by a file
  // size limit as well and spoil those of every later run: they go to a
  // scratch copy.
  if (options.fileSizeLimit != 0) run.environment.push_back("GCOV_PREFIX=" + workDir + "/.counters");
#endif
  if (!options.refuse.empty()) run.environment.push_back("ROMDELTA_REFUSE=" + options.refuse);
  RunResult r;
  r.status = statusOf(run, runChild(run));
  r.out = readText(run.outPath);
  r.err = readText(run.errPath);
  std::error_code ignored;
  std::filesystem::remove(run.outPath, ignored);
  std::filesystem::remove(run.errPath, ignored);
  return r;
}

}  // namespace

int runProgram(const std::string& exe, const std::vector<std::string>& args,
               const std::string& outPath) {
  ChildRun run;
  run.exe = exe;
  run.args = args;
  run.workDir = std::filesystem::current_path().generic_string();
  run.outPath = outPath;
  run.errPath = outPath + ".err";
  return statusOf(run, runChild(run));
}

RunResult runRomdelta(const std::vector<std::string>& args, const std::string& workDir,
                      const RunOptions& options) {
  return runCaptured("", args, workDir, options);
}

RunResult runRomdeltaLimited(const std::vector<std::string>& args, const std::string& workDir,
                             size_t addressSpace) {
  RunOptions options;
  options.addressSpaceLimit = addressSpace;
  return runCaptured("", args, workDir, options);
}

RunResult runShell(const std::string& command, const std::string& workDir) {
  const std::string define = "romdelta() { '" + std::string(ROMDELTA_EXE) + "' \"$@\"; }; ";
  return runCaptured("/bin/bash", {"-c", define + command}, workDir, {});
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
