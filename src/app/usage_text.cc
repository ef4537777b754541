// See usage_text.h. The texts are fixed; the version comes from the
// build (ROMDELTA_VERSION, the project's version), so that it is set in
// one place.
#include "app/usage_text.h"

#ifndef ROMDELTA_VERSION
#error "ROMDELTA_VERSION is set by the build"
#endif

namespace {

// Shared by printUsage and printHelp, so both open with the same two lines and a changed form is
// edited once. The forms differ in their operands and in -u: a file for two listings, a folder for
// two packs.
void printForms(FILE* to) {
  std::fputs(
      "Usage: romdelta [-v|m|s|n] [-d] [-u <file>] [-j <file>] [-o <file>] <old listinfo> <new listinfo>\n"
      "Usage: romdelta [-v|m|s|n] [-d] [-u <folder>] [-j <file>] [-o <file>] <old pack> <new pack>\n",
      to);
}

}  // namespace

// The caller picks the stream, here as in the other printers: when a report goes to standard
// output, console lines have to go to standard error or they would mix with it.
void printBanner(FILE* to) {
  std::fputs(
      "===============================================================================\n"
      "Romdelta v1.0 (15 April 2000)\n"
      "Written by the Romdelta developers\n"
      "===============================================================================\n",
      to);
}

void printUsage(FILE* to) {
  printForms(to);
  // fputs adds no line end, so each line carries its own; the leading one leaves a blank line
  // after the forms.
  std::fputs(
      "\n"
      "Running Romdelta without specifying a type of ROM set will produce a summary of\n"
      "changes made to the ROM sets of individual games. If you specify a type of ROM\n"
      "set, Romdelta will tell you which ZIP files need rebuilding (if you have them).\n"
      "\n"
      "The three ROM set types are 'm'erged, 's'plit or 'n'on-merged.\n"
      "\n"
      "Run 'romdelta --help' for every option.\n",
      to);
}

void printHelp(FILE* to) {
  printForms(to);
  // Options without a short letter are indented so that their long names line up with the others.
  // The log's default name is spelled out here, so a change to kLogName has to be repeated in this
  // text, as does a change to what runComparison returns in the exit statuses.
  std::fputs(
      "\n"
      "Compares two ROM-set listings (listinfo, XML or RomCenter; plain, compressed or in\n"
      "an archive), or two packs of listings (folders or archives), and writes what\n"
      "changed to romdelta.log.\n"
      "\n"
      "Options (before the two names; -- ends them):\n"
      "  -v, --verbose        the summary with every changed ROM shown\n"
      "  -m, --merged         merged sets: the ZIPs to rebuild, the games needing new ROMs\n"
      "  -s, --split          split sets: the same for split sets\n"
      "  -n, --non-merged     non-merged sets: the same for non-merged sets\n"
      "      --separate-bios  with -n: a BIOS set's ROMs in the BIOS set's own ZIP only\n"
      "  -f, --full-non-merged  full non-merged sets: non-merged with every device's ROMs\n"
      "  -d, --disks          also report which disk images (CHDs) changed\n"
      "  -u, --update <file>  also write the ROMs you need as a datafile (two packs: a folder of them)\n"
      "  -j, --json <file>    also write the report as JSON, for scripts (-: standard output)\n"
      "      --html <file>    also write the report as one web page, for a browser (-: standard output)\n"
      "  -o, --log <file>     write the report to <file>, not romdelta.log (-: standard output)\n"
      "  -r, --rename-in <folder>  give the entries of <folder> named after a renamed game its new name\n"
      "      --dry-run        with -r: report what would be renamed, rename nothing\n"
      "  -c, --collection <folder>  report only what concerns the sets <folder> holds\n"
      "      --collection-only  with -c: leave the game additions out too\n"
      "  -h, --help           show this help\n"
      "      --version        show the version\n"
      "With -o -, -j - or --html - every console line goes to standard error.\n"
      "\n"
      "Exit status: 0 after a complete run, whether or not differences were found;\n"
      "1 for a wrong command line; otherwise the number of failures (e.g. 2 when\n"
      "neither listing can be opened).\n",
      to);
}

// The three pieces are joined at compile time, so ROMDELTA_VERSION must expand to a quoted string:
// "1.2" would give "romdelta 1.2", while a bare 1.2 would not compile. The space before the macro
// is needed too, else its name would be read as a literal suffix.
void printVersion(FILE* to) { std::fputs("romdelta " ROMDELTA_VERSION "\n", to); }
