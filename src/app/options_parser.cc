// The command line's options, read with getopt_long in POSIX mode ("+"):
// arguments are never reordered, so the options come before the two names
// and an option after a name counts as a name; "--" ends the options (a
// listing may then begin with a dash) and a lone "-" is a name. getopt's
// own messages are turned off (opterr = 0); each fault is told here in one
// line, and the first fault ends the reading.
//
// Each short letter and its long name set the same field of the record.
// At most one of -m, -s, -n, -f, and -v only before it (as -vm); -v and -d may
// be repeated, which changes nothing. -u, -j and -o take a value, which
// may not be empty, and may each be given once, and so may --html, which
// has no letter; no two of them may name the same file (by name, or as an
// existing file under two names), nor --html the log under its default
// name. At most one of -o -, -j - and --html - is standard output. -r takes
// a folder and may be given several times; --dry-run needs at least one -r.
// -c takes a folder and may be given several times; --collection-only
// needs at least one -c.
// --separate-bios needs a set type: with -n it keeps the BIOS sets apart,
// with -m, -s and -f (whose BIOS ROMs are apart already, or inside every
// ZIP by design) it changes nothing.
#include "app/options_parser.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/same_file.h"

namespace {

constexpr int kVersionOption = 1;  // --version has no letter
constexpr int kDryRunOption = 2;   // nor --dry-run
constexpr int kSeparateBiosOption = 3;  // nor --separate-bios
constexpr int kCollectionOnlyOption = 4;  // nor --collection-only
constexpr int kHtmlOption = 5;         // nor --html

const option kLongOptions[] = {
    {"verbose", no_argument, nullptr, 'v'},
    {"merged", no_argument, nullptr, 'm'},
    {"split", no_argument, nullptr, 's'},
    {"non-merged", no_argument, nullptr, 'n'},
    {"full-non-merged", no_argument, nullptr, 'f'},
    {"separate-bios", no_argument, nullptr, kSeparateBiosOption},
    {"disks", no_argument, nullptr, 'd'},
    {"update", required_argument, nullptr, 'u'},
    {"json", required_argument, nullptr, 'j'},
    {"html", required_argument, nullptr, kHtmlOption},
    {"log", required_argument, nullptr, 'o'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersionOption},
    {"rename-in", required_argument, nullptr, 'r'},
    {"dry-run", no_argument, nullptr, kDryRunOption},
    {"collection", required_argument, nullptr, 'c'},
    {"collection-only", no_argument, nullptr, kCollectionOnlyOption},
    {nullptr, 0, nullptr, 0},
};

// "+": no reordering; ":": a missing value returns ':' rather than '?'.
constexpr const char* kShortOptions = "+:msnfvdhu:j:o:r:c:";

// The fault line: format with its one or two strings.
std::string printed(const char* format, const char* a, const char* b = "") {
  const int length = std::snprintf(nullptr, 0, format, a, b);
  if (length <= 0) return format;
  std::string line(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(line.data(), line.size(), format, a, b);
  line.resize(static_cast<size_t>(length));
  return line;
}

// The long option as written in arg ("--upd=x" gives "--upd").
std::string longName(const char* arg) {
  const char* end = std::strchr(arg, '=');
  return end ? std::string(arg, end) : std::string(arg);
}

// The option just read as the user wrote it: "--update" (the whole
// name, whatever prefix was written) or "-u".
std::string writtenAs(int letter, int longIndex) {
  if (longIndex >= 0) return std::string("--") + kLongOptions[longIndex].name;
  const char text[3] = {'-', static_cast<char>(letter), '\0'};
  return text;
}

// The long option whose letter is `letter`, or null.
const option* longOptionOf(int letter) {
  for (const option* o = kLongOptions; o->name; ++o)
    if (o->val == letter) return o;
  return nullptr;
}

// The line for an option getopt_long did not accept. optopt tells what
// was wrong: 0 for a long name that is unknown or ambiguous, the letter of
// an option that needs a value and has none or takes none and has one,
// else the letter of an unknown short option. arg is the argument read
// last (for a short option, possibly one before it).
std::string rejected(const char* arg, int letter) {
  const bool writtenLong = std::strncmp(arg, "--", 2) == 0;
  if (letter == 0) {
    const std::string name = longName(arg);
    std::string matches;
    for (const option* o = kLongOptions; o->name; ++o)
      if (std::strncmp(o->name, name.c_str() + 2, name.size() - 2) == 0)
        matches += (matches.empty() ? "--" : ", --") + std::string(o->name);
    if (matches.find(',') != std::string::npos)
      return printed("Error: option %s is ambiguous (%s)", name.c_str(), matches.c_str());
    return printed("Error: unknown option %s", name.c_str());
  }
  const option* known = longOptionOf(letter);
  if (known && known->has_arg == required_argument) {
    const std::string name = writtenLong ? std::string("--") + known->name : writtenAs(letter, -1);
    return printed(letter == 'r' || letter == 'c' ? "Error: option %s needs a folder name" : "Error: option %s needs a file name",
                   name.c_str());
  }
  if (known && writtenLong) return printed("Error: option --%s takes no value", known->name);
  return printed("Error: unknown option %s", writtenAs(letter, -1).c_str());
}

// Sets a value option; false (with the fault) when it was given before or
// is empty.
bool setValue(const char*& field, int letter, int longIndex, std::string& fault) {
  const std::string name = writtenAs(letter, longIndex);
  if (optarg[0] == '\0') {
    fault = printed("Error: option %s needs a file name", name.c_str());
    return false;
  }
  if (field) {
    fault = printed("Error: option %s given twice", name.c_str());
    return false;
  }
  field = optarg;
  return true;
}

bool isDash(const char* path) { return path && std::strcmp(path, "-") == 0; }

// Whether two output names name one file: the same text, one existing
// file under two names, or two spellings of one path ("a" and "./a",
// also for a file not yet made).
bool sameOutput(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0 || sameRegularFile(a, b)) return true;
  const auto path = [](const char* text) {
    const std::string bytes(text);
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
  };
  std::error_code errorA, errorB;
  const std::filesystem::path pa =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path(a), errorA), errorA);
  const std::filesystem::path pb =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path(b), errorB), errorB);
  return !errorA && !errorB && pa == pb;
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
  ParsedCommandLine parsed;
  CommandLineOptions& o = parsed.options;
  std::string& fault = parsed.fault;
  const char* logPath = nullptr;
  bool separateBios = false;
  opterr = 0;
  optind = 1;
  for (;;) {
    int longIndex = -1;
    const int letter = getopt_long(argc, argv, kShortOptions, kLongOptions, &longIndex);
    if (letter == -1) break;
    // The argument just read: the one before optind (a missing value at
    // the end leaves optind past the last argument).
    const char* arg = argv[optind - 1 < argc ? optind - 1 : argc - 1];
    bool fine = true;
    switch (letter) {
      case 'm':
      case 's':
      case 'n':
      case 'f':
        if (o.setType != SET_NONE) {
          fault = "Error: only one of -m, -s, -n and -f may be given";
          fine = false;
        }
        o.setType = letter == 'm'   ? SET_MERGED
                    : letter == 's' ? SET_SPLIT
                    : letter == 'f' ? SET_FULL_NONMERGED
                                    : SET_NONMERGED;
        break;
      case kSeparateBiosOption:
        separateBios = true;
        break;
      case 'v':
        if (o.setType != SET_NONE) {
          fault = "Error: -v must come before -m, -s, -n or -f";
          fine = false;
        }
        o.verbose = true;
        break;
      case 'd':
        o.withDisks = true;
        break;
      case 'u':
        fine = setValue(o.updatePath, letter, longIndex, fault);
        break;
      case 'j':
        fine = setValue(o.jsonPath, letter, longIndex, fault);
        break;
      case kHtmlOption:
        fine = setValue(o.htmlPath, letter, longIndex, fault);
        break;
      case 'o':
        fine = setValue(logPath, letter, longIndex, fault);
        break;
      case 'r':
        if (optarg[0] == '\0') {
          fault = printed("Error: option %s needs a folder name", writtenAs(letter, longIndex).c_str());
          fine = false;
        }
        o.renameDirs.push_back(optarg);
        break;
      case kDryRunOption:
        o.dryRun = true;
        break;
      case 'c':
        if (optarg[0] == '\0') {
          fault = printed("Error: option %s needs a folder name", writtenAs(letter, longIndex).c_str());
          fine = false;
        }
        o.collectionDirs.push_back(optarg);
        break;
      case kCollectionOnlyOption:
        o.collectionOnly = true;
        break;
      case 'h':
        parsed.asks = CommandLineAsks::kHelp;
        return parsed;
      case kVersionOption:
        parsed.asks = CommandLineAsks::kVersion;
        return parsed;
      default:
        fault = rejected(arg, optopt);
        fine = false;
        break;
    }
    if (!fine) return parsed;
  }
  if (logPath) o.logPath = logPath;
  const int names = argc - optind;
  if (names > 2) {
    for (int i = optind + 1; i < argc; ++i)
      if (argv[i][0] == '-' && argv[i][1] != '\0') {
        fault = printed("Error: option %s after the file names; options come first", argv[i]);
        return parsed;
      }
    char count[16];
    std::snprintf(count, sizeof count, "%d", names);
    fault = printed("Error: %s names given; give two listings, or two packs", count);
    return parsed;
  }
  if (names < 2) {
    fault = names == 0 ? "Error: no listings given; give two listings, or two packs"
                       : "Error: one listing given; give two listings, or two packs";
    return parsed;
  }
  if (separateBios && o.setType == SET_NONE) {
    fault = "Error: --separate-bios needs -n";
    return parsed;
  }
  if (separateBios && o.setType == SET_NONMERGED) o.setType = SET_NONMERGED_BIOS_APART;
  if (o.dryRun && o.renameDirs.empty()) {
    fault = "Error: --dry-run needs -r <folder>";
    return parsed;
  }
  if (o.collectionOnly && o.collectionDirs.empty()) {
    fault = "Error: --collection-only needs -c <folder>";
    return parsed;
  }
  if (isDash(o.jsonPath) && logToStandardOutput(o)) {
    fault = "Error: -o - and -j - cannot both write to standard output";
    return parsed;
  }
  if (isDash(o.htmlPath) && (logToStandardOutput(o) || isDash(o.jsonPath))) {
    fault = logToStandardOutput(o) ? "Error: -o - and --html - cannot both write to standard output"
                                   : "Error: -j - and --html - cannot both write to standard output";
    return parsed;
  }
  // Two outputs in one file would leave only the last one written.
  const char* const outputs[] = {o.updatePath, o.jsonPath, logPath, o.htmlPath};
  const char* const letters[] = {"-u", "-j", "-o", "--html"};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (outputs[i] && outputs[j] && !isDash(outputs[i]) && !isDash(outputs[j]) &&
          sameOutput(outputs[i], outputs[j])) {
        fault = printed("Error: %s and %s name the same file", letters[i], letters[j]);
        return parsed;
      }
  // The page names the log also when the log keeps its default name.
  if (o.htmlPath && !logPath && !isDash(o.htmlPath) && sameOutput(o.htmlPath, kLogName)) {
    fault = printed("Error: --html names the log, %s", kLogName);
    return parsed;
  }
  o.oldPath = argv[optind];
  o.newPath = argv[optind + 1];
  parsed.asks = CommandLineAsks::kRun;
  return parsed;
}
