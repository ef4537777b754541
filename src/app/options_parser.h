// Reading the command line into the run's options.
#ifndef ROMDELTA_APP_OPTIONS_PARSER_H_
#define ROMDELTA_APP_OPTIONS_PARSER_H_

#include <string>

#include "app/run_options.h"

enum class CommandLineAsks { kRun, kHelp, kVersion, kMisuse };

struct ParsedCommandLine {
  CommandLineAsks asks = CommandLineAsks::kMisuse;
  CommandLineOptions options;
  std::string fault;  // for misuse: the one line naming what was wrong, without its '\n'
};

// Reads the options, short (-v, -mu FILE) and long (--verbose, --update
// FILE, --update=FILE, an unambiguous prefix), then the two names after
// them. --help and --version are answered as soon as they are read; a
// fault before them is misuse all the same.
ParsedCommandLine parseCommandLine(int argc, char** argv);

#endif  // ROMDELTA_APP_OPTIONS_PARSER_H_
