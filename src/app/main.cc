// Entry point: the command line (command_line.h) makes the exit status.
#include "app/command_line.h"

int main(int argc, char** argv) { return runCommandLine(argc, argv); }
