// Helpers shared by the tests: scratch directories, files, running the
// built executable, and loading listings from text.
#ifndef ROMDELTA_TESTS_TEST_SUPPORT_H_
#define ROMDELTA_TESTS_TEST_SUPPORT_H_

#include <cstddef>
#include <string>
#include <vector>

// The four lines every run of the program starts with.
extern const std::string kBanner;

struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// A fresh empty directory below the system's temporary directory.
std::string makeTempDir();

// A fresh temporary directory, removed with everything in it at the end of
// the scope.
struct ScopedTempDir {
  std::string path = makeTempDir();
  ~ScopedTempDir();
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Runs the built romdelta with these arguments in workDir.
RunResult runRomdelta(const std::vector<std::string>& args, const std::string& workDir);

// The same with the process's address space limited to that many bytes
// (RLIMIT_AS, set before the program starts).
RunResult runRomdeltaLimited(const std::vector<std::string>& args, const std::string& workDir,
                             size_t addressSpace);

// Runs a bash command line in workDir, in which `romdelta` runs the built
// program (so that a test can give it process substitutions and FIFOs).
RunResult runShell(const std::string& command, const std::string& workDir);

// Where the project's sources (examples, expected reports) are.
std::string sourcePath(const std::string& relative);

// The shared real-data folder beside the checkout, or "" when it is absent.
std::string sharedDataDir();

#endif  // ROMDELTA_TESTS_TEST_SUPPORT_H_
