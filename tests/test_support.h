// Helpers shared by the tests: scratch directories, files, running the
// built executable, and loading listings from text.
#ifndef ROMDELTA_TESTS_TEST_SUPPORT_H_
#define ROMDELTA_TESTS_TEST_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The four lines every run of the program starts with.
extern const std::string kBanner;

// The usage text a misused command line ends with, after its one line
// naming the fault. Inline, so that it is made before any table of cases
// that uses it, in whatever file.
inline const std::string kUsage =
    "Usage: romdelta [-v|m|s|n] [-d] [-u <file>] [-j <file>] [-o <file>] <old listinfo> <new listinfo>\n"
    "Usage: romdelta [-v|m|s|n] [-d] [-u <folder>] [-j <file>] [-o <file>] <old pack> <new pack>\n"
    "\n"
    "Running Romdelta without specifying a type of ROM set will produce a summary of\n"
    "changes made to the ROM sets of individual games. If you specify a type of ROM\n"
    "set, Romdelta will tell you which ZIP files need rebuilding (if you have them).\n"
    "\n"
    "The three ROM set types are 'm'erged, 's'plit or 'n'on-merged.\n"
    "\n"
    "Run 'romdelta --help' for every option.\n";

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
// A text file the program wrote, with its line ends as "\n" (Windows
// writes CR LF).
std::string readText(const std::string& path);

// Runs a program with these arguments in the current directory, its
// standard output into outPath (standard error with it, into
// outPath + ".err"). Returns its exit status, -1 when it did not exit.
// This and the runs below throw std::runtime_error, "could not start EXE:
// <step>: <reason>", when the child cannot be started (child_process.h):
// the harness failed, not the program.
int runProgram(const std::string& exe, const std::vector<std::string>& args,
               const std::string& outPath);

// How a run of the program differs from a plain one.
struct RunOptions {
  // Refusals for the program built with them (tests/refusing_main.cc), as
  // its ROMDELTA_REFUSE list; empty: the program itself runs.
  std::string refuse;
  // The address space the process may take, in bytes (RLIMIT_AS): memory
  // runs out once the program's mappings reach it. 0: no limit.
  uint64_t addressSpaceLimit = 0;
  // The size a file the process writes may reach, in bytes (RLIMIT_FSIZE,
  // with SIGXFSZ ignored): a write past it fails, as on a full disk, after
  // the bytes below it have been written. 0: no limit.
  uint64_t fileSizeLimit = 0;
};

// Runs the built romdelta with these arguments in workDir.
RunResult runRomdelta(const std::vector<std::string>& args, const std::string& workDir,
                      const RunOptions& options = {});

// Whether this test program runs under AddressSanitizer, whose shadow
// memory takes terabytes of address space, so that an address-space limit
// refuses everything at once.
bool underAddressSanitizer();

// The same with the process's address space limited to that many bytes
// (RLIMIT_AS, set before the program starts; POSIX systems only, see
// canLimitAddressSpace in child_process.h).
RunResult runRomdeltaLimited(const std::vector<std::string>& args, const std::string& workDir,
                             size_t addressSpace);

// Runs a bash command line in workDir, in which `romdelta` runs the built
// program (so that a test can give it process substitutions and FIFOs).
// POSIX systems only.
RunResult runShell(const std::string& command, const std::string& workDir);

// Where the project's sources (examples, expected reports) are.
std::string sourcePath(const std::string& relative);

// The shared real-data folder beside the checkout, or "" when it is absent.
std::string sharedDataDir();

#endif  // ROMDELTA_TESTS_TEST_SUPPORT_H_
