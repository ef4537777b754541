// The command line: the options (options_parser.h), then the answer to
// --help or --version, the usage text after a misuse, or one run.
//
// A misuse prints the banner, the one line naming the fault and the usage
// text, all to standard output, and returns 1. A run whose log or JSON
// report goes to standard output (-o -, -j -) first hands standard output
// to it, so that the banner and every later console line go to standard
// error. Two names that each name
// a pack of listings (a folder, an archive of several files, a
// <softwarelists> document) make a pack run (pack_run.h); a pack beside a
// single listing is misuse, told in one line.
#include "app/command_line.h"

#include <cstdio>
#include <new>
#include <thread>

#include "app/collection_folders.h"
#include "app/options_parser.h"
#include "app/output_files.h"
#include "app/pack_files.h"
#include "app/pack_run.h"
#include "app/run_comparison.h"
#include "app/usage_text.h"
#include "rename/rename.h"
#include "system/system.h"

int runCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed;
  try {
    parsed = parseCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {  // no room for a message or a path
    printBanner(stdout);
    std::printf("Not enough memory\n");
    return 1;
  }
  switch (parsed.asks) {
    case CommandLineAsks::kVersion:
      printVersion(stdout);
      return 0;
    case CommandLineAsks::kHelp:
      printBanner(stdout);
      printHelp(stdout);
      return 0;
    case CommandLineAsks::kMisuse:
      printBanner(stdout);
      std::printf("%s\n", parsed.fault.c_str());
      printUsage(stdout);
      return 1;
    case CommandLineAsks::kRun:
      break;
  }
  const CommandLineOptions& options = parsed.options;
  if (!takeStandardOutputFor(options)) {
    printBanner(stdout);
    std::printf("Error opening standard output for writing\n");
    return 1;
  }
  printBanner(stdout);
  std::fflush(stdout);
  // Every collection folder is checked before anything is loaded.
  if (!options.renameDirs.empty()) {
    if (const int failures = checkRenameFolders({options.renameDirs.begin(), options.renameDirs.end()}))
      return failures;
  }
  // So is every folder of the collection (-c), whose names the run reads.
  if (!options.collectionDirs.empty()) {
    if (const int failures = checkCollectionFolders(options.collectionDirs)) return failures;
  }
  const char* oldPath = options.oldPath;
  const char* newPath = options.newPath;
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
    return runPackComparison(options, oldHeld, newHeld);
  return runComparison(options, &oldHeld, &newHeld);
}
