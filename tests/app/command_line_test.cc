// The command line, run against the built executable: which arguments are
// accepted, what reaches stdout and stderr, the exit status, and whether a
// report was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Drives the built program through a table of argument lists, one parameterised test run per row.
// Each run gets its own scratch folder holding copies of the example listings, then the console
// text is compared whole and the log is classified by marker text that reportKind looks for. The
// expected texts and markers are therefore tied to the example listings and change with them. Two
// single tests at the end cover what a row cannot express: the shape of the diagnostic, and a file
// that cannot be opened.
const std::string kUsage =
    "Usage: romdelta [-v|m|s|n] <old listinfo> <new listinfo>\n"
    "\n"
    "Running Romdelta without specifying a type of ROM set will produce a summary of\n"
    "changes made to the ROM sets of individual games. If you specify a type of ROM\n"
    "set, Romdelta will tell you which ZIP files need rebuilding (if you have them).\n"
    "\n"
    "The three ROM set types are 'm'erged, 's'plit or 'n'on-merged.\n"
    "\n"
    "Use verbose mode (the -v option) for a detailed report of ROM changes.\n"
    "Use -u <file> to also write the ROMs you need as a datafile for ROM managers.\n"
    "Use -j <file> to also write the report as JSON, for scripts.\n"
    "Use -d to also report which CHDs (disk images) changed.\n";

// Compared whole, so one extra line on standard output fails every accepted row. The same text
// serves all modes, and runs with -u, -j or -d too, which add nothing to the console here.
const std::string kCompleteRun =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n"
    "\n"
    "Report has been written to romdelta.log\n";

// What kind of report a run wrote, told by a line only that kind has.
enum class Report { kNone, kSummary, kVerbose, kMerged, kSplit, kNonMerged };

// Looks for the set headings first, then the verbose line, and the summary line last, so a log
// holding both of the last two counts as verbose. kNone stands for a missing log as well as for
// one with none of the marks.
Report reportKind(const std::string& dir) {
  if (!fileExists(dir + "/romdelta.log")) return Report::kNone;
  std::string log = readFile(dir + "/romdelta.log");
  // The search is case-sensitive and starts with a space, so the heading "Non-merged set changes"
  // does not match here.
  if (log.find(" Merged set changes ") != std::string::npos) return Report::kMerged;
  if (log.find(" Split set changes ") != std::string::npos) return Report::kSplit;
  if (log.find(" Non-merged set changes ") != std::string::npos) return Report::kNonMerged;
  // A removed or changed ROM of the example listings, written out in full; editing that ROM in
  // examples/old.dat means editing this text too.
  if (log.find("< rom ( name bx6.bin size 8192 crc 5e6f7a8b )") != std::string::npos)
    return Report::kVerbose;
  if (log.find("Changes: ROM removals") != std::string::npos) return Report::kSummary;
  return Report::kNone;
}

// An aggregate filled by position. The last two fields have defaults, so a row may stop after the
// report kind, but a row naming only JSON files must still give an empty {} for updateFiles before
// them.
struct CommandLineCase {
  std::vector<std::string> args;
  bool misuse;        // banner and usage text, status 1, no report
  // False in the rows where an option letter is unknown or lacks its argument. Other misuse, such
  // as a third file name or -v after -m, prints the usage text with nothing on standard error.
  bool stderrEmpty;
  Report report;      // for an accepted command line
  // Update datafiles named with -u: written by an accepted command line,
  // not created by a misused one.
  std::vector<std::string> updateFiles = {};
  // JSON reports named with -j, likewise.
  std::vector<std::string> jsonFiles = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandLineCase; without it a failing row would be shown as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ArgumentsGiveTheirOutcome) {
  const CommandLineCase& c = GetParam();
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  // Both listings are there for misused rows too, so a missing report comes from the arguments and
  // not from a missing input.
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  RunResult r = runRomdelta(c.args, dir);
  if (c.misuse) {
    EXPECT_EQ(r.out, kBanner + kUsage);
    EXPECT_EQ(r.status, 1);
  } else {
    EXPECT_EQ(r.out, kBanner + kCompleteRun);
    EXPECT_EQ(r.status, 0);
  }
  // Only whether there is a diagnostic is compared, not its wording.
  EXPECT_EQ(r.err.empty(), c.stderrEmpty) << r.err;
  EXPECT_EQ(reportKind(dir), c.report);
  for (const std::string& file : c.updateFiles) {
    SCOPED_TRACE(file);
    if (c.misuse) {
      EXPECT_FALSE(fileExists(dir + "/" + file));
    } else {
      // 38 is the length of the XML declaration; a shorter file gives a shorter string and fails
      // the comparison.
      EXPECT_EQ(readFile(dir + "/" + file).substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }
  }
  for (const std::string& file : c.jsonFiles) {
    SCOPED_TRACE(file);
    if (c.misuse) {
      EXPECT_FALSE(fileExists(dir + "/" + file));
    } else {
      // 24 characters cover the opening brace and the whole "tool" line, both line ends included.
      EXPECT_EQ(readFile(dir + "/" + file).substr(0, 24), "{\n  \"tool\": \"Romdelta\",\n");
    }
  }
}

// GoogleTest wants unique names of letters, digits and underscores. The index makes them unique:
// "-?" and "--" before the same two files both turn into "___old_dat_new_dat_", told apart only by
// the leading 2 and 6. A row inserted in the middle renames those after it.
std::string caseName(const ::testing::TestParamInfo<CommandLineCase>& info) {
  std::string name;
  for (const std::string& a : info.param.args) {
    // The cast matters because isalnum is undefined for a negative char.
    for (char ch : a) name += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    name += '_';
  }
  return std::to_string(info.index) + "_" + name;
}

// The rows fix these rules: exactly two file names, options before them, at most one of -m, -s and
// -n, and -v only ahead of that letter, while -u and -d may follow it. -v and -d may be repeated,
// -u and -j may not. An argument may be attached (-uup.dat) or follow a cluster (-vnu up.dat). In
// "-u old.dat new.dat" the option takes old.dat, leaving one file name, hence misuse; the row
// lists no update file because old.dat already exists as an input.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, true, true, Report::kNone},
        CommandLineCase{{"-?"}, true, true, Report::kNone},
        CommandLineCase{{"-?", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-x", "old.dat", "new.dat"}, true, false, Report::kNone},
        CommandLineCase{{"-M", "old.dat", "new.dat"}, true, false, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat"}, false, true, Report::kSummary},
        CommandLineCase{{"--", "old.dat", "new.dat"}, false, true, Report::kSummary},
        CommandLineCase{{"-v", "old.dat", "new.dat"}, false, true, Report::kVerbose},
        CommandLineCase{{"-v", "-v", "old.dat", "new.dat"}, false, true, Report::kVerbose},
        CommandLineCase{{"-m", "old.dat", "new.dat"}, false, true, Report::kMerged},
        CommandLineCase{{"-s", "old.dat", "new.dat"}, false, true, Report::kSplit},
        CommandLineCase{{"-n", "old.dat", "new.dat"}, false, true, Report::kNonMerged},
        CommandLineCase{{"-v", "-m", "old.dat", "new.dat"}, false, true, Report::kMerged},
        CommandLineCase{{"-vm", "old.dat", "new.dat"}, false, true, Report::kMerged},
        CommandLineCase{{"-vs", "old.dat", "new.dat"}, false, true, Report::kSplit},
        CommandLineCase{{"-m", "-v", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-mv", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-m", "-m", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-s", "-n", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-n", "-n", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-m"}, true, true, Report::kNone},
        CommandLineCase{{"old.dat"}, true, true, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-x", "-m", "-v", "old.dat"}, true, false, Report::kNone},
        CommandLineCase{{"-u", "up.dat", "old.dat", "new.dat"}, false, true, Report::kSummary,
                        {"up.dat"}},
        CommandLineCase{{"-uup.dat", "old.dat", "new.dat"}, false, true, Report::kSummary,
                        {"up.dat"}},
        CommandLineCase{{"-v", "-u", "up.dat", "old.dat", "new.dat"}, false, true,
                        Report::kVerbose, {"up.dat"}},
        CommandLineCase{{"-u", "up.dat", "-v", "old.dat", "new.dat"}, false, true,
                        Report::kVerbose, {"up.dat"}},
        CommandLineCase{{"-s", "-u", "up.dat", "old.dat", "new.dat"}, false, true, Report::kSplit,
                        {"up.dat"}},
        CommandLineCase{{"-u", "up.dat", "-m", "old.dat", "new.dat"}, false, true,
                        Report::kMerged, {"up.dat"}},
        CommandLineCase{{"-vnu", "up.dat", "old.dat", "new.dat"}, false, true,
                        Report::kNonMerged, {"up.dat"}},
        CommandLineCase{{"-u", "a.dat", "-u", "b.dat", "old.dat", "new.dat"}, true, true,
                        Report::kNone, {"a.dat", "b.dat"}},
        CommandLineCase{{"-u", "a.dat", "-u", "a.dat", "old.dat", "new.dat"}, true, true,
                        Report::kNone, {"a.dat"}},
        CommandLineCase{{"-u"}, true, false, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-u"}, true, true, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-u", "up.dat"}, true, true, Report::kNone,
                        {"up.dat"}},
        CommandLineCase{{"-u", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-m", "-u", "up.dat", "-s", "old.dat", "new.dat"}, true, true,
                        Report::kNone, {"up.dat"}},
        CommandLineCase{{"-U", "up.dat", "old.dat", "new.dat"}, true, false, Report::kNone,
                        {"up.dat"}},
        CommandLineCase{{"-j", "r.json", "old.dat", "new.dat"}, false, true, Report::kSummary, {},
                        {"r.json"}},
        CommandLineCase{{"-vjr.json", "old.dat", "new.dat"}, false, true, Report::kVerbose, {},
                        {"r.json"}},
        CommandLineCase{{"-j", "r.json", "-s", "old.dat", "new.dat"}, false, true, Report::kSplit,
                        {}, {"r.json"}},
        CommandLineCase{{"-u", "up.dat", "-j", "r.json", "-m", "old.dat", "new.dat"}, false, true,
                        Report::kMerged, {"up.dat"}, {"r.json"}},
        CommandLineCase{{"-j", "a.json", "-j", "b.json", "old.dat", "new.dat"}, true, true,
                        Report::kNone, {}, {"a.json", "b.json"}},
        CommandLineCase{{"-j"}, true, false, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-j", "r.json"}, true, true, Report::kNone, {},
                        {"r.json"}},
        CommandLineCase{{"-m", "-j", "r.json", "-n", "old.dat", "new.dat"}, true, true,
                        Report::kNone, {}, {"r.json"}},
        // -d anywhere among the options; the example listings hold no
        // disks, so the reports are those without it.
        CommandLineCase{{"-d", "old.dat", "new.dat"}, false, true, Report::kSummary},
        CommandLineCase{{"-dv", "old.dat", "new.dat"}, false, true, Report::kVerbose},
        CommandLineCase{{"-md", "old.dat", "new.dat"}, false, true, Report::kMerged},
        CommandLineCase{{"-d", "-s", "old.dat", "new.dat"}, false, true, Report::kSplit},
        CommandLineCase{{"-n", "-d", "-d", "old.dat", "new.dat"}, false, true, Report::kNonMerged},
        CommandLineCase{{"-d", "-u", "up.dat", "old.dat", "new.dat"}, false, true,
                        Report::kSummary, {"up.dat"}},
        CommandLineCase{{"-dm", "-v", "old.dat", "new.dat"}, true, true, Report::kNone},
        CommandLineCase{{"-D", "old.dat", "new.dat"}, true, false, Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-d"}, true, true, Report::kNone},
        CommandLineCase{{"-dj", "r.json", "-v", "old.dat", "new.dat"}, false, true, Report::kVerbose,
                        {}, {"r.json"}}),
    caseName);

// No listings are written to the folder, so the expected output also shows that the options are
// rejected before a file is opened.
TEST(CommandLine, UnknownLetterDiagnosticNamesTheLetterOnce) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  RunResult r = runRomdelta({"-q", "old.dat", "new.dat"}, dir);
  EXPECT_NE(r.err.find('q'), std::string::npos) << r.err;
  // The first line end must be the last character. An empty text would pass this too, as both
  // sides become npos, so the search for the letter above is what rules it out.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one diagnostic line: " << r.err;
  EXPECT_EQ(r.out, kBanner + kUsage);  // the usage text only once
}

// A lone dash is an operand and not an option, and it is not read as standard input either. Only
// new.dat exists, so opening "-" fails; since misuse also ends with status 1, the output text is
// what tells the two apart.
TEST(CommandLine, LoneDashIsTheFirstFileName) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  RunResult r = runRomdelta({"-", "new.dat"}, dir);
  EXPECT_EQ(r.out, kBanner + "Error opening -\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
