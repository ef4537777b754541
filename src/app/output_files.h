// The files a run writes its report into (the log, the update datafile,
// the JSON report, the web page), where the name "-" stands for standard output.
//
// Standard output is taken for the report once, before the banner, by
// takeStandardOutputFor; the console lines then go to standard error, so
// that standard output holds the report alone. Only one output may be
// "-" (the command line sees to it).
#ifndef ROMDELTA_APP_OUTPUT_FILES_H_
#define ROMDELTA_APP_OUTPUT_FILES_H_

#include <cstdio>

#include "app/run_options.h"

// Whether path is the option's value that standard output was taken for.
bool isStandardOutput(const char* path);

// When the log, the JSON report or the web page is "-", takes standard output for it.
// Returns false (nothing moved) when it cannot be had.
bool takeStandardOutputFor(const CommandLineOptions& options);

// Opens the output at path for writing: the stream taken for "-" (a text
// stream, so that on Windows a JSON report there has the console's line
// ends), else the file, in `mode` ("w" or "wb"; the log goes through
// openForWriting).
// nullptr when it cannot be opened.
FILE* openOutput(const char* path, const char* mode);

// The name the console gives the output: "standard output" for "-".
const char* outputName(const char* path);

// Leaves the file at path empty; standard output is left as it is.
void emptyOutput(const char* path, const char* mode);

#endif  // ROMDELTA_APP_OUTPUT_FILES_H_
