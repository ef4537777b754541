// The command line: banner, options, usage text, one comparison run.
//
// Options are read with getopt in POSIX mode ("+"), so arguments are never
// reordered: an option after a file name counts as a file name. Each set-type
// option adds the set type chosen so far to the error count, which allows at
// most one of -m, -s, -n and forbids -v after it. -u FILE, with any report
// mode, also writes the update datafile to FILE; given twice, or without
// its argument (the parser then returns '?'), it is misuse. -d, anywhere
// among the options, adds the disks (CHDs) to the report. All misuse is
// gathered before the usage text is printed, once.
#include "app/command_line.h"

#include <unistd.h>

#include <cstdio>

#include "app/run_comparison.h"

namespace {

void printBanner() {
  std::fputs(
      "===============================================================================\n"
      "Romdelta v1.0 (15 April 2000)\n"
      "Written by the Romdelta developers\n"
      "===============================================================================\n",
      stdout);
}

void printUsage() {
  std::fputs("Usage: romdelta [-v|m|s|n] <old listinfo> <new listinfo>\n\n", stdout);
  std::fputs(
      "Running Romdelta without specifying a type of ROM set will produce a summary of\n"
      "changes made to the ROM sets of individual games. If you specify a type of ROM\n"
      "set, Romdelta will tell you which ZIP files need rebuilding (if you have them).\n\n",
      stdout);
  std::fputs("The three ROM set types are 'm'erged, 's'plit or 'n'on-merged.\n\n", stdout);
  std::fputs("Use verbose mode (the -v option) for a detailed report of ROM changes.\n", stdout);
  std::fputs("Use -u <file> to also write the ROMs you need as a datafile for ROM managers.\n",
             stdout);
  std::fputs("Use -d to also report which CHDs (disk images) changed.\n", stdout);
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  printBanner();
  std::fflush(stdout);  // before any diagnostic of the option parser
  SetType setType = SET_NONE;
  bool verbose = false;
  bool withDisks = false;
  const char* updatePath = nullptr;
  int errors = 0;
  int letter;
  while ((letter = getopt(argc, argv, "+msnvdu:?")) != -1) {
    switch (letter) {
      case 'm':
        errors += setType;
        setType = SET_MERGED;
        break;
      case 's':
        errors += setType;
        setType = SET_SPLIT;
        break;
      case 'n':
        errors += setType;
        setType = SET_NONMERGED;
        break;
      case 'v':
        errors += setType;
        verbose = true;
        break;
      case 'd':
        withDisks = true;
        break;
      case 'u':
        if (updatePath) errors += 1;
        updatePath = optarg;
        break;
      default:
        errors += 1;
        break;
    }
  }
  if (argc - optind != 2) errors += 1;
  if (errors != 0) {
    printUsage();
    return 1;
  }
  return runComparison(setType, argv[optind], argv[optind + 1], verbose, updatePath, withDisks);
}
