// Handing standard output to the report (-o -, -j -): the console lines
// then go to standard error.
#ifndef ROMDELTA_SYSTEM_STANDARD_OUTPUT_H_
#define ROMDELTA_SYSTEM_STANDARD_OUTPUT_H_

#include <cstdio>

// Moves the console off standard output: what was printed so far is
// flushed, and from then on whatever the program prints to stdout goes to
// standard error. Returns a text stream that writes to what was standard
// output, or nullptr when it cannot be had, stdout then left as it was.
FILE* takeStandardOutput();

#endif  // ROMDELTA_SYSTEM_STANDARD_OUTPUT_H_
