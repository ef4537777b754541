// The program as a whole, behind its entry point.
#ifndef ROMDELTA_APP_COMMAND_LINE_H_
#define ROMDELTA_APP_COMMAND_LINE_H_

// Prints the banner, reads the options and either prints the usage text
// (returning 1) or runs one comparison, returning its failure count: what
// the process returns as its exit status.
int runCommandLine(int argc, char** argv);

#endif  // ROMDELTA_APP_COMMAND_LINE_H_
