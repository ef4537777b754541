// The texts the command line prints itself: the banner, the usage text
// shown on misuse, the help (--help) and the version line (--version).
#ifndef ROMDELTA_APP_USAGE_TEXT_H_
#define ROMDELTA_APP_USAGE_TEXT_H_

#include <cstdio>

// The four lines that open every run.
void printBanner(FILE* to);

// The usage text after a misuse: both forms of the command, the report
// kinds in a few lines and a pointer to --help.
void printUsage(FILE* to);

// The whole help: both forms, every option in one line, the exit statuses.
void printHelp(FILE* to);

// "romdelta VERSION", the project's version.
void printVersion(FILE* to);

#endif  // ROMDELTA_APP_USAGE_TEXT_H_
