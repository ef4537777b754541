// The command line's answers and the report's destinations, run against
// the built program: --help and --version, -o/--log FILE, -o - and -j -
// (the report on standard output, every console line on standard error),
// and the bad uses of them, each one line with status 1 and no file
// changed. One table of command lines against status, standard output,
// standard error and the files the run leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Loads a stored report from the source tree and returns its content, not its path. The table
// calls this while gtest registers the cases, so these files are read before the first case runs,
// and a change to one of them changes what several rows demand.
std::string expected(const std::string& name) {
  return readFile(sourcePath("tests/app/expected/" + name));
}

// The whole help text, matched character for character after the banner, so a change to an
// option's wording, spacing or place in the program has to be made here as well. The literals join
// into one string and carry their own line ends; a dropped \n would run two lines together and
// fail the four help rows.
const std::string kHelp =
    "Usage: romdelta [-v|m|s|n] [-d] [-u <file>] [-j <file>] [-o <file>] <old listinfo> <new listinfo>\n"
    "Usage: romdelta [-v|m|s|n] [-d] [-u <folder>] [-j <file>] [-o <file>] <old pack> <new pack>\n"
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
    "neither listing can be opened).\n";

// Starting from a std::string is what makes + join text here, as two literals cannot be added. The
// version rows expect this line without kBanner in front of it.
const std::string kVersion = std::string("romdelta ") + ROMDELTA_VERSION + "\n";

// The counts belong to the example listings, so editing examples/old.dat or examples/new.dat means
// editing these lines too. Whether a row includes this text also shows how far the run got: a
// refused command line stops before loading, while a report that cannot be opened is noticed after
// both listings are loaded.
const std::string kLoaded =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n";

// The closing console line, with its blank line before it. The name appears as the command line
// spelled it, so --lo=folder/my.log gives "folder/my.log"; a report sent to - is named "standard
// output".
std::string written(const std::string& to) { return "\nReport has been written to " + to + "\n"; }

// Seeded into files before a run. Finding it intact afterwards shows that the run did not replace
// the file.
const std::string kEarlier = "an earlier file\n";

// A file the run leaves: its name in the scratch folder and its content;
// a log the program wrote is compared as text (Windows writes it with
// CR LF), any other file byte for byte.
struct LeftFile {
  // Relative to the scratch folder, and may lead into a subfolder, as "folder/my.log" does.
  std::string name;
  std::string content;
  // True by default, so a two-value entry such as {"my.log", ...} is compared as text. Entries for
  // up.dat and for untouched earlier files pass false to demand the exact bytes.
  bool log = true;
};

// One row of the table. Rows are filled by position, so the order of these fields is part of the
// table's format: moving or inserting one shifts the values of the rows, and out and err could be
// swapped without a compile error.
struct OutputCase {
  std::vector<std::string> args;
  int status;
  // Both streams are compared whole, so an empty string demands that nothing was printed there.
  // That is how the rows for - prove that no console line strays into the report.
  std::string out, err;
  // An empty list skips content checks for outputs; the two listings are still checked in each
  // case.
  std::vector<LeftFile> files;
  // Rows that write to standard output list "-" here, to prove that the dash was not taken as a
  // file name. The default lets a row leave this field out, as the first --html row does.
  std::vector<std::string> absent = {};  // files that must not be made
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of OutputCase.
// Without it a failure would show the parameter as raw bytes; with it, the command line.
void PrintTo(const OutputCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

// Every case runs in a folder holding the example listings, "earlier.log"
// and "earlier.json" (kEarlier) and an empty folder "folder".
class OutputOptions : public testing::TestWithParam<OutputCase> {};

// Plays one row in a scratch folder of its own, so rows do not depend on their order and one may
// overwrite earlier.log without disturbing the next. The checks are EXPECTs, so a single run
// reports every mismatch.
TEST_P(OutputOptions, GiveTheirOutcome) {
  const OutputCase& c = GetParam();
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  // The program gets copies because some rows name a listing as the output; a failure there
  // damages the scratch copy and not the example.
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  writeFile(dir + "/earlier.log", kEarlier);
  writeFile(dir + "/earlier.json", kEarlier);
  std::filesystem::create_directory(dir + "/folder");
  const RunResult r = runRomdelta(c.args, dir);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  // Checked for successful rows too, but aimed at -o old.dat and --log ./new.dat: an output that
  // names an input must be refused with the input still whole.
  EXPECT_EQ(readFile(dir + "/old.dat"), readFile(sourcePath("examples/old.dat")));
  EXPECT_EQ(readFile(dir + "/new.dat"), readFile(sourcePath("examples/new.dat")));
  for (const LeftFile& f : c.files) {
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(fileExists(dir + "/" + f.name));
    EXPECT_EQ(f.log ? readText(dir + "/" + f.name) : readFile(dir + "/" + f.name), f.content);
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(fileExists(dir + "/" + name)) << name;
  // A row that names the folder as its output must not have it removed or replaced by a file.
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/folder"));
}

// Builds the case's name, since gtest accepts letters, digits and underscores there and requires
// unique names. The row {"--help"} at index 0 becomes "0___help_": the index and an underscore,
// two for the dashes, and one that closes the argument.
std::string caseName(const testing::TestParamInfo<OutputCase>& info) {
  std::string name;
  for (const std::string& a : info.param.args) {
    // The cast matters because isalnum is undefined for a negative char, which a non-ASCII byte
    // can be.
    for (char ch : a) name += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    name += '_';
  }
  // Different arguments can flatten to the same text, so the index keeps names apart. Inserting a
  // row renumbers those after it, which changes the names a test filter has to use.
  return std::to_string(info.index) + "_" + name;
}

// The rows also fix the order of the outputs. With -o folder the run fails and leaves no
// romdelta.log, but with --html folder the log is expected complete, and with -u up.dat beside a
// bad --html path both the log and up.dat are. So a failing web page costs status 1 without
// undoing the other outputs. Clashing names are refused earlier, with the usage text and before
// loading, even when spelled differently: new.up and folder/../new.up count as one file.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputOptions,
    testing::Values(
        // --help: the banner, the help, status 0, whatever follows it.
        OutputCase{{"--help"}, 0, kBanner + kHelp, "", {}, {"romdelta.log"}},
        OutputCase{{"-h"}, 0, kBanner + kHelp, "", {}, {"romdelta.log"}},
        OutputCase{{"--he", "old.dat", "new.dat"}, 0, kBanner + kHelp, "", {}, {"romdelta.log"}},
        OutputCase{{"-v", "--help", "-x"}, 0, kBanner + kHelp, "", {}, {"romdelta.log"}},
        // A fault before it is told as ever.
        OutputCase{{"-x", "--help"}, 1, kBanner + "Error: unknown option -x\n" + kUsage, "", {},
                   {"romdelta.log"}},
        // --version: its one line, nothing else.
        OutputCase{{"--version"}, 0, kVersion, "", {}, {"romdelta.log"}},
        OutputCase{{"--vers", "old.dat", "new.dat"}, 0, kVersion, "", {}, {"romdelta.log"}},
        OutputCase{{"-m", "--version"}, 0, kVersion, "", {}, {"romdelta.log"}},
        // -o FILE: the report there, the closing line naming it.
        OutputCase{{"-o", "my.log", "old.dat", "new.dat"}, 0, kBanner + kLoaded + written("my.log"), "",
                   {{"my.log", expected("summary.log")}}, {"romdelta.log"}},
        OutputCase{{"--log", "earlier.log", "-m", "old.dat", "new.dat"}, 0,
                   kBanner + kLoaded + written("earlier.log"), "",
                   {{"earlier.log", expected("merged.log")}}, {"romdelta.log"}},
        OutputCase{{"--log=my.log", "-v", "old.dat", "new.dat"}, 0,
                   kBanner + kLoaded + written("my.log"), "", {{"my.log", expected("verbose.log")}},
                   {"romdelta.log"}},
        OutputCase{{"--lo=folder/my.log", "-s", "old.dat", "new.dat"}, 0,
                   kBanner + kLoaded + written("folder/my.log"), "",
                   {{"folder/my.log", expected("split.log")}}, {"romdelta.log"}},
        // Replaced only by a run that reaches it.
        OutputCase{{"-o", "earlier.log", "old.dat", "gone.dat"}, 1, kBanner + "Error opening gone.dat\n",
                   "", {{"earlier.log", kEarlier, false}}, {"romdelta.log"}},
        // -o -: the report alone on standard output, the console on
        // standard error.
        OutputCase{{"-o", "-", "old.dat", "new.dat"}, 0, expected("summary.log"),
                   kBanner + kLoaded + written("standard output"), {}, {"romdelta.log", "-"}},
        OutputCase{{"-n", "--log=-", "old.dat", "new.dat"}, 0, expected("nonmerged.log"),
                   kBanner + kLoaded + written("standard output"), {}, {"romdelta.log", "-"}},
        OutputCase{{"-o", "-", "old.dat", "gone.dat"}, 1, "", kBanner + "Error opening gone.dat\n", {},
                   {"romdelta.log", "-"}},
        OutputCase{{"-o", "-", "-u", "up.dat", "old.dat", "new.dat"}, 0, expected("summary.log"),
                   kBanner + kLoaded + written("standard output"),
                   {{"up.dat", expected("update.dat"), false}}, {"romdelta.log", "-"}},
        // -j -: the JSON report on standard output, the log where it goes.
        OutputCase{{"-v", "-j", "-", "old.dat", "new.dat"}, 0, expected("verbose.json"),
                   kBanner + kLoaded + written("romdelta.log"),
                   {{"romdelta.log", expected("verbose.log")}}, {"-"}},
        // -o naming a folder, a file that cannot be made, a listing.
        OutputCase{{"-o", "folder", "old.dat", "new.dat"}, 1,
                   kBanner + kLoaded + "Error opening folder for writing\n", "", {}, {"romdelta.log"}},
        OutputCase{{"-o", "no-such-folder/my.log", "old.dat", "new.dat"}, 1,
                   kBanner + kLoaded + "Error opening no-such-folder/my.log for writing\n", "", {},
                   {"romdelta.log", "no-such-folder"}},
        OutputCase{{"-o", "old.dat", "old.dat", "new.dat"}, 1,
                   kBanner + kLoaded + "Error opening old.dat for writing\n", "", {}, {"romdelta.log"}},
        OutputCase{{"--log", "./new.dat", "old.dat", "new.dat"}, 1,
                   kBanner + kLoaded + "Error opening ./new.dat for writing\n", "", {}, {"romdelta.log"}},
        // Two outputs naming one file, under one name or two.
        OutputCase{{"-u", "earlier.log", "-o", "earlier.log", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -u and -o name the same file\n" + kUsage, "",
                   {{"earlier.log", kEarlier, false}}, {"romdelta.log"}},
        OutputCase{{"-j", "earlier.json", "-o", "./earlier.json", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -j and -o name the same file\n" + kUsage, "",
                   {{"earlier.json", kEarlier, false}}, {"romdelta.log"}},
        OutputCase{{"-u", "new.up", "--json=folder/../new.up", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -u and -j name the same file\n" + kUsage, "", {},
                   {"romdelta.log", "new.up"}},
        OutputCase{{"-o", "-", "--json", "-", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -o - and -j - cannot both write to standard output\n" + kUsage, "",
                   {}, {"romdelta.log", "-"}},
        // --html: fails as -j does, and names no other output's file.
        OutputCase{{"--html", "folder", "old.dat", "new.dat"}, 1,
                   kBanner + kLoaded + "Error opening folder for writing\n", "",
                   {{"romdelta.log", expected("summary.log")}}},
        OutputCase{{"-u", "up.dat", "--html", "no-such-folder/r.html", "old.dat", "new.dat"}, 1,
                   kBanner + kLoaded + "Error opening no-such-folder/r.html for writing\n", "",
                   {{"romdelta.log", expected("summary.log")}, {"up.dat", expected("update.dat"), false}},
                   {"no-such-folder"}},
        OutputCase{{"--html", "earlier.log", "-o", "earlier.log", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -o and --html name the same file\n" + kUsage, "",
                   {{"earlier.log", kEarlier, false}}, {"romdelta.log"}},
        OutputCase{{"-j", "earlier.json", "--html=./earlier.json", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -j and --html name the same file\n" + kUsage, "",
                   {{"earlier.json", kEarlier, false}}, {"romdelta.log"}},
        OutputCase{{"--html", "romdelta.log", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: --html names the log, romdelta.log\n" + kUsage, "", {}, {"romdelta.log"}},
        OutputCase{{"-o", "-", "--html", "-", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -o - and --html - cannot both write to standard output\n" + kUsage, "",
                   {}, {"romdelta.log", "-"}},
        OutputCase{{"-j", "-", "--html", "-", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: -j - and --html - cannot both write to standard output\n" + kUsage, "",
                   {}, {"romdelta.log", "-"}},
        OutputCase{{"--html", "a.html", "--html", "b.html", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: option --html given twice\n" + kUsage, "", {}, {"a.html", "b.html"}},
        OutputCase{{"--html=", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: option --html needs a file name\n" + kUsage, "", {}, {"romdelta.log"}},
        OutputCase{{"--html"}, 1, kBanner + "Error: option --html needs a file name\n" + kUsage, "", {},
                   {"romdelta.log"}},
        OutputCase{{"-o", "earlier.log", "-o", "my.log", "old.dat", "new.dat"}, 1,
                   kBanner + "Error: option -o given twice\n" + kUsage, "", {{"earlier.log", kEarlier, false}},
                   {"romdelta.log", "my.log"}}),
    caseName);

// "--" ends the options, so a listing whose name begins with a dash can be
// given.
TEST(OutputOptionsEnd, DoubleDashLetsAListingBeginWithADash) {
  ScopedTempDir scratch;
  writeFile(scratch.path + "/-x.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(scratch.path + "/new.dat", readFile(sourcePath("examples/new.dat")));
  // The -o stands before the -- and still works as an option; -x.dat comes after it and is taken
  // as the old listing.
  const RunResult r = runRomdelta({"-o", "r.log", "--", "-x.dat", "new.dat"}, scratch.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Loading -x.dat... 6 games (9 ROMs)\n"
                             "Loading new.dat... 6 games (10 ROMs)\n" + written("r.log"));
  // The content is that of old.dat under another name, so the report must equal the ordinary
  // summary.
  EXPECT_EQ(readText(scratch.path + "/r.log"), expected("summary.log"));
  // The counter-check: without the -- the same name is read as options, and the message names -x,
  // not -x.dat.
  const RunResult without = runRomdelta({"-x.dat", "new.dat"}, scratch.path);
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.out, kBanner + "Error: unknown option -x\n" + kUsage);
}

// A log named with -o whose writes fail is left empty, as romdelta.log is.
TEST(OutputOptionsEnd, ALogThatCannotBeWrittenIsLeftEmpty) {
  ScopedTempDir scratch;
  writeFile(scratch.path + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(scratch.path + "/new.dat", readFile(sourcePath("examples/new.dat")));
  // Starts with text in it, so the empty file expected below shows that the old content was
  // cleared.
  writeFile(scratch.path + "/my.log", kEarlier);
  RunOptions refused;
  // Makes the writes to the log fail while opening it still succeeds, hence "Error writing" below
  // where the table's rows have "Error opening".
  refused.refuse = "log-writes";
  const RunResult r = runRomdelta({"--log", "my.log", "old.dat", "new.dat"}, scratch.path, refused);
  EXPECT_EQ(r.status, 1);
  // The failure comes after loading, and the closing line that names the report must not appear.
  EXPECT_EQ(r.out, kBanner + kLoaded + "Error writing my.log\n");
  // Neither the earlier text nor part of the new report may remain.
  EXPECT_EQ(readFile(scratch.path + "/my.log"), "");
  // A failed -o file must not make the run fall back to the default log.
  EXPECT_FALSE(fileExists(scratch.path + "/romdelta.log"));
}

}  // namespace
