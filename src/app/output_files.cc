// See output_files.h. The stream taken from standard output is kept here
// from the start of the run until the output it was taken for opens it;
// its closing ends it. That output is known by its path's address (the
// argument itself), so that another option's "-" (-u -) stays a file of
// that name.
#include "app/output_files.h"

#include <cstring>

#include "system/standard_output.h"
#include "system/system.h"

namespace {

FILE* taken = nullptr;
const char* takenFor = nullptr;  // the path of the output standard output went to

}  // namespace

bool isStandardOutput(const char* path) { return path && path == takenFor; }

bool takeStandardOutputFor(const CommandLineOptions& options) {
  const auto dash = [](const char* path) { return path && std::strcmp(path, "-") == 0; };
  if (dash(options.logPath)) {
    taken = takeStandardOutput();
    takenFor = options.logPath;
  } else if (dash(options.jsonPath)) {
    taken = takeStandardOutput();
    takenFor = options.jsonPath;
  } else if (dash(options.htmlPath)) {
    taken = takeStandardOutput();
    takenFor = options.htmlPath;
  } else {
    return true;
  }
  return taken != nullptr;
}

FILE* openOutput(const char* path, const char* mode) {
  if (isStandardOutput(path)) {
    FILE* f = taken;
    taken = nullptr;
    return f;
  }
  return mode[1] == 'b' ? std::fopen(path, mode) : openForWriting(path);
}

const char* outputName(const char* path) {
  return isStandardOutput(path) ? "standard output" : path;
}

void emptyOutput(const char* path, const char* mode) {
  if (isStandardOutput(path)) return;
  if (FILE* f = std::fopen(path, mode)) std::fclose(f);
}
