// The command line: banner, options, usage text, one comparison run.
//
// Options are read with getopt in POSIX mode ("+"), so arguments are never
// reordered: an option after a file name counts as a file name. Each set-type
// option adds the set type chosen so far to the error count, which allows at
// most one of -m, -s, -n and forbids -v after it. -u FILE, with any report
// mode, also writes the update datafile to FILE; given twice, or without
// its argument (the parser then returns '?'), it is misuse; so is -j FILE,
// which also writes the JSON report to FILE. -d, anywhere among the
// options, adds the disks (CHDs) to the report. All misuse is
// gathered before the usage text is printed, once. Two names that each name
// a pack of listings (a folder, an archive of several files, a
// <softwarelists> document) make a pack run (pack_run.h); a pack beside a
// single listing is misuse, told in one line, and so is -j with two packs,
// for which no JSON report is written yet (the run would otherwise end
// without the file it was asked for).
#include "app/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <thread>

#include "app/pack_files.h"
#include "app/pack_run.h"
#include "app/run_comparison.h"
#include "system/system.h"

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
  std::fputs("Use -j <file> to also write the report as JSON, for scripts.\n", stdout);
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
  const char* jsonPath = nullptr;
  int errors = 0;
  int letter;
  while ((letter = getopt(argc, argv, "+msnvdu:j:?")) != -1) {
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
      case 'j':
        if (jsonPath) errors += 1;
        jsonPath = optarg;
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
  const char* oldPath = argv[optind];
  const char* newPath = argv[optind + 1];
  // A compressed tar is decompressed whole to be listed: two of them are
  // looked at side by side, on a second thread where one can be had.
  ArchiveFiles oldHeld, newHeld;
  NameHolds oldHolds = NameHolds::kListing, newHolds = NameHolds::kListing;
  bool outOfMemory = false, newOutOfMemory = false;
  const auto look = [](const char* path, ArchiveFiles& held, NameHolds& holds, bool& noMemory) {
    try {
      holds = whatNameHolds(path, held);
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  };
  std::thread second;
  bool side = false;
  try {
    side = isCompressedFile(oldPath) && isCompressedFile(newPath) &&
           startSecondThread(second, [&] { look(newPath, newHeld, newHolds, newOutOfMemory); });
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  look(oldPath, oldHeld, oldHolds, outOfMemory);
  if (side)
    second.join();
  else
    look(newPath, newHeld, newHolds, newOutOfMemory);
  if (outOfMemory || newOutOfMemory) {
    std::printf("Not enough memory\n");
    return 1;
  }
  // An archive that could not be read goes the way of the other name (two
  // such: the single run), whose run then reports why it cannot be read,
  // rather than being called a listing or a pack that it may not be.
  const bool oldPack = oldHolds == NameHolds::kPack ||
                       (oldHolds == NameHolds::kUnreadArchive && newHolds == NameHolds::kPack);
  const bool newPack = newHolds == NameHolds::kPack ||
                       (newHolds == NameHolds::kUnreadArchive && oldHolds == NameHolds::kPack);
  // A pack beside a name that names nothing there is no misuse: the single
  // run says which names cannot be opened.
  const char* single = oldPack ? newPath : oldPath;
  if (oldPack != newPack && pathExists(single)) {
    std::printf("Error: %s is a pack of listings and %s is one listing; give two packs or two listings\n",
                oldPack ? oldPath : newPath, single);
    return 1;
  }
  if (oldPack && newPack)
    return runPackComparison(setType, oldPath, newPath, verbose, updatePath, withDisks, oldHeld,
                             newHeld, jsonPath);
  return runComparison(setType, oldPath, newPath, verbose, updatePath, withDisks, jsonPath, &oldHeld, &newHeld);
}
