// The command line, run against the built executable: which arguments are
// accepted, what reaches stdout and stderr, the exit status, and whether a
// report was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// What a successful run prints after the banner, compared by exact equality. It is the same
// whatever options a row uses: the reports and files named with -u and -j are not announced. The
// game and ROM counts are those of the example listings (9 and 10 ROMs), so a change to either
// listing has to be followed here.
const std::string kCompleteRun =
    "Loading old.dat... 6 games (9 ROMs)\n"
    "Loading new.dat... 6 games (10 ROMs)\n"
    "\n"
    "Report has been written to romdelta.log\n";

// What kind of report a run wrote, told by a line only that kind has.
enum class Report { kNone, kSummary, kVerbose, kMerged, kSplit, kNonMerged, kFullNonMerged };

// Tells the kind by searching the whole log for marker text, first match wins. kNone covers a
// missing log as well as one that holds none of the markers, such as an empty one. No accepted row
// in the table expects kNone, so an accepted run that leaves either behind fails its test.
Report reportKind(const std::string& dir) {
  if (!fileExists(dir + "/romdelta.log")) return Report::kNone;
  std::string log = readFile(dir + "/romdelta.log");
  // The set-type headings are searched for with the spaces around them, so the words have to stand
  // inside a longer heading line to match.
  if (log.find(" Merged set changes ") != std::string::npos) return Report::kMerged;
  if (log.find(" Split set changes ") != std::string::npos) return Report::kSplit;
  // The search is case-sensitive: the capital N keeps this from matching the full non-merged
  // heading, which spells the word "non-merged". The order of this test and the next one therefore
  // does not matter.
  if (log.find(" Non-merged set changes ") != std::string::npos) return Report::kNonMerged;
  if (log.find(" Full non-merged set changes ") != std::string::npos) return Report::kFullNonMerged;
  // This has to come before the summary test: a log holding both this ROM line and the summary
  // heading counts as verbose. The line belongs to one particular ROM of the example listings, so
  // it has to be kept in step with them.
  if (log.find("< rom ( name bx6.bin size 8192 crc 5e6f7a8b )") != std::string::npos)
    return Report::kVerbose;
  // Reached only when the verbose marker is absent, so kSummary means the heading was found
  // without the detailed ROM line.
  if (log.find("Changes: ROM removals") != std::string::npos) return Report::kSummary;
  return Report::kNone;
}

// One row of the table, filled by position as an aggregate. The two file lists have defaults, so
// rows that name no files leave them out. A row with a JSON file but no update datafile still has
// to write an empty pair of braces for updateFiles: {{"-j", "r.json", "old.dat", "new.dat"},
// nullptr, Report::kSummary, {}, {"r.json"}}.
struct CommandLineCase {
  // The arguments as the program receives them, without the program's own name. An empty string is
  // a real argument here: {"-r", "", ...} tests an option whose value is present but empty.
  std::vector<std::string> args;
  // For a misused command line: the line naming the fault, which comes
  // between the banner and the usage text, with status 1 and no report;
  // null for an accepted one. Nothing reaches stderr either way.
  const char* fault;
  // Compared for misused command lines too, so those rows have to say kNone; this is what checks
  // that no report was left behind.
  Report report;      // for an accepted command line
  // Update datafiles named with -u: written by an accepted command line,
  // not created by a misused one.
  std::vector<std::string> updateFiles = {};
  // JSON reports named with -j, likewise.
  std::vector<std::string> jsonFiles = {};
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as CommandLineCase. Without it a failing row would be shown as a dump of the struct's
// bytes instead of its command line. An empty argument shows only as an extra space.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << a << ' ';
}

// Holds no state of its own; it ties the test body below to the rows of the table, each of which
// becomes a separate test.
class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// Runs the program once for a row and checks everything that run left behind. The checks are
// EXPECT rather than ASSERT, so a wrong exit status does not hide a wrong report or a stray output
// file in the same row.
TEST_P(CommandLineTest, ArgumentsGiveTheirOutcome) {
  const CommandLineCase& c = GetParam();
  // Each row gets its own directory, so a log or datafile found afterwards can only come from this
  // run. dir refers to a member of scratch, which therefore has to be declared first and outlive
  // every use of dir.
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  // The rows name the listings as plain old.dat and new.dat, so the copies need exactly these
  // names. They are written even for misused command lines, so that the fault lies in the
  // arguments and not in a missing file.
  writeFile(dir + "/old.dat", readFile(sourcePath("examples/old.dat")));
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  RunResult r = runRomdelta(c.args, dir);
  if (c.fault) {
    // The row's text has no line end; it is added here. For {"-?"} the whole of stdout has to be
    // the banner, "Error: unknown option -?", a newline and the usage text. Exact equality also
    // rules out any loading line, so the fault has to be found before a listing is announced.
    EXPECT_EQ(r.out, kBanner + c.fault + "\n" + kUsage);
    EXPECT_EQ(r.status, 1);
  } else {
    EXPECT_EQ(r.out, kBanner + kCompleteRun);
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(r.err, "");
  // Outside the branch on purpose of the row's kind: an accepted row checks which report was
  // written, a misused one that reportKind finds none.
  EXPECT_EQ(reportKind(dir), c.report);
  for (const std::string& file : c.updateFiles) {
    // The checks below sit on the same lines for every file, so the trace is what tells a failure
    // on a.dat from one on b.dat.
    SCOPED_TRACE(file);
    if (c.fault) {
      // For {"-u", "a.dat", "-u", "b.dat", ...} neither file may exist: the first -u is valid by
      // itself, but its file must not be created before the whole command line has been accepted.
      EXPECT_FALSE(fileExists(dir + "/" + file));
    } else {
      // 38 is the length of the XML declaration, so only the opening of the file is compared, and
      // the two numbers have to change together with the text. A shorter or empty file yields a
      // shorter string, which fails the comparison without throwing.
      EXPECT_EQ(readFile(dir + "/" + file).substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    }
  }
  for (const std::string& file : c.jsonFiles) {
    SCOPED_TRACE(file);
    if (c.fault) {
      EXPECT_FALSE(fileExists(dir + "/" + file));
    } else {
      // 24 is the length of the expected opening, counting each escaped newline and quote as one
      // character: 2 for the brace and newline, 21 for the indented tool entry with its comma, 1
      // for the last newline.
      EXPECT_EQ(readFile(dir + "/" + file).substr(0, 24), "{\n  \"tool\": \"Romdelta\",\n");
    }
  }
}

// Builds the name GoogleTest shows for a row. Names may hold only letters, digits and underscores
// and have to be unique. The row {"-v", "old.dat", "new.dat"}, at index 7, becomes
// "7__v_old_dat_new_dat_"; the row without arguments becomes "0_".
std::string caseName(const ::testing::TestParamInfo<CommandLineCase>& info) {
  std::string name;
  for (const std::string& a : info.param.args) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (char ch : a) name += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    name += '_';
  }
  // The index keeps names apart when the arguments alone do not: "-?" and "--" both turn into two
  // underscores, so their rows with the two listings would otherwise share a name. Inserting a row
  // renumbers the ones after it, which changes the names that a test filter has to match.
  return std::to_string(info.index) + "_" + name;
}

// Each row spells out CommandLineCase because Values deduces its argument types and cannot do so
// from bare braces. Where a command line has several faults, the row fixes which one is reported:
// {"-x", "-m", "-v", "old.dat"} expects the unknown -x, not the late -v or the lacking listing. An
// option given twice under two spellings is reported by the second: "--update" followed by "-u"
// names -u, "-j" followed by "--json=" names --json.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, "Error: no listings given; give two listings, or two packs", Report::kNone},
        CommandLineCase{{"-?"}, "Error: unknown option -?", Report::kNone},
        CommandLineCase{{"-?", "old.dat", "new.dat"}, "Error: unknown option -?", Report::kNone},
        CommandLineCase{{"-x", "old.dat", "new.dat"}, "Error: unknown option -x", Report::kNone},
        CommandLineCase{{"-M", "old.dat", "new.dat"}, "Error: unknown option -M", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat"}, nullptr, Report::kSummary},
        CommandLineCase{{"--", "old.dat", "new.dat"}, nullptr, Report::kSummary},
        CommandLineCase{{"-v", "old.dat", "new.dat"}, nullptr, Report::kVerbose},
        CommandLineCase{{"-v", "-v", "old.dat", "new.dat"}, nullptr, Report::kVerbose},
        CommandLineCase{{"-m", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"-s", "old.dat", "new.dat"}, nullptr, Report::kSplit},
        CommandLineCase{{"-n", "old.dat", "new.dat"}, nullptr, Report::kNonMerged},
        CommandLineCase{{"-f", "old.dat", "new.dat"}, nullptr, Report::kFullNonMerged},
        CommandLineCase{{"--full-non-merged", "old.dat", "new.dat"}, nullptr, Report::kFullNonMerged},
        CommandLineCase{{"-n", "--separate-bios", "old.dat", "new.dat"}, nullptr, Report::kNonMerged},
        CommandLineCase{{"--separate-bios", "-n", "old.dat", "new.dat"}, nullptr, Report::kNonMerged},
        CommandLineCase{{"--separate-bios", "-m", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"--separate-bios", "old.dat", "new.dat"}, "Error: --separate-bios needs -n", Report::kNone},
        CommandLineCase{{"-f", "-n", "old.dat", "new.dat"}, "Error: only one of -m, -s, -n and -f may be given",
                        Report::kNone},
        CommandLineCase{{"-n", "-v", "old.dat", "new.dat"}, "Error: -v must come before -m, -s, -n or -f",
                        Report::kNone},
        CommandLineCase{{"-v", "-m", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"-vm", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"-vs", "old.dat", "new.dat"}, nullptr, Report::kSplit},
        CommandLineCase{{"-m", "-v", "old.dat", "new.dat"}, "Error: -v must come before -m, -s, -n or -f", Report::kNone},
        CommandLineCase{{"-mv", "old.dat", "new.dat"}, "Error: -v must come before -m, -s, -n or -f", Report::kNone},
        CommandLineCase{{"-m", "-m", "old.dat", "new.dat"}, "Error: only one of -m, -s, -n and -f may be given", Report::kNone},
        CommandLineCase{{"-s", "-n", "old.dat", "new.dat"}, "Error: only one of -m, -s, -n and -f may be given", Report::kNone},
        CommandLineCase{{"-n", "-n", "old.dat", "new.dat"}, "Error: only one of -m, -s, -n and -f may be given", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-m"}, "Error: option -m after the file names; options come first", Report::kNone},
        CommandLineCase{{"old.dat"}, "Error: one listing given; give two listings, or two packs", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "new.dat"}, "Error: 3 names given; give two listings, or two packs", Report::kNone},
        CommandLineCase{{"-x", "-m", "-v", "old.dat"}, "Error: unknown option -x", Report::kNone},
        CommandLineCase{{"-u", "up.dat", "old.dat", "new.dat"}, nullptr, Report::kSummary,
                        {"up.dat"}},
        CommandLineCase{{"-uup.dat", "old.dat", "new.dat"}, nullptr, Report::kSummary,
                        {"up.dat"}},
        CommandLineCase{{"-v", "-u", "up.dat", "old.dat", "new.dat"}, nullptr,
                        Report::kVerbose, {"up.dat"}},
        CommandLineCase{{"-u", "up.dat", "-v", "old.dat", "new.dat"}, nullptr,
                        Report::kVerbose, {"up.dat"}},
        CommandLineCase{{"-s", "-u", "up.dat", "old.dat", "new.dat"}, nullptr, Report::kSplit,
                        {"up.dat"}},
        CommandLineCase{{"-u", "up.dat", "-m", "old.dat", "new.dat"}, nullptr,
                        Report::kMerged, {"up.dat"}},
        CommandLineCase{{"-vnu", "up.dat", "old.dat", "new.dat"}, nullptr,
                        Report::kNonMerged, {"up.dat"}},
        CommandLineCase{{"-u", "a.dat", "-u", "b.dat", "old.dat", "new.dat"}, "Error: option -u given twice",
                        Report::kNone, {"a.dat", "b.dat"}},
        CommandLineCase{{"-u", "a.dat", "-u", "a.dat", "old.dat", "new.dat"}, "Error: option -u given twice",
                        Report::kNone, {"a.dat"}},
        CommandLineCase{{"-u"}, "Error: option -u needs a file name", Report::kNone},
        CommandLineCase{{"-r"}, "Error: option -r needs a folder name", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-r"}, "Error: option -r after the file names; options come first",
                        Report::kNone},
        CommandLineCase{{"--rename-in"}, "Error: option --rename-in needs a folder name", Report::kNone},
        CommandLineCase{{"-r", "", "old.dat", "new.dat"}, "Error: option -r needs a folder name", Report::kNone},
        CommandLineCase{{"--dry-run", "old.dat", "new.dat"}, "Error: --dry-run needs -r <folder>", Report::kNone},
        CommandLineCase{{"--dry-run=yes", "-r", ".", "old.dat", "new.dat"}, "Error: option --dry-run takes no value",
                        Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-u"}, "Error: option -u after the file names; options come first", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-u", "up.dat"}, "Error: option -u after the file names; options come first", Report::kNone,
                        {"up.dat"}},
        CommandLineCase{{"-u", "old.dat", "new.dat"}, "Error: one listing given; give two listings, or two packs", Report::kNone},
        CommandLineCase{{"-m", "-u", "up.dat", "-s", "old.dat", "new.dat"}, "Error: only one of -m, -s, -n and -f may be given",
                        Report::kNone, {"up.dat"}},
        CommandLineCase{{"-U", "up.dat", "old.dat", "new.dat"}, "Error: unknown option -U", Report::kNone,
                        {"up.dat"}},
        CommandLineCase{{"-j", "r.json", "old.dat", "new.dat"}, nullptr, Report::kSummary, {},
                        {"r.json"}},
        CommandLineCase{{"-vjr.json", "old.dat", "new.dat"}, nullptr, Report::kVerbose, {},
                        {"r.json"}},
        CommandLineCase{{"-j", "r.json", "-s", "old.dat", "new.dat"}, nullptr, Report::kSplit,
                        {}, {"r.json"}},
        CommandLineCase{{"-u", "up.dat", "-j", "r.json", "-m", "old.dat", "new.dat"}, nullptr,
                        Report::kMerged, {"up.dat"}, {"r.json"}},
        CommandLineCase{{"-j", "a.json", "-j", "b.json", "old.dat", "new.dat"}, "Error: option -j given twice",
                        Report::kNone, {}, {"a.json", "b.json"}},
        CommandLineCase{{"-j"}, "Error: option -j needs a file name", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-j", "r.json"}, "Error: option -j after the file names; options come first", Report::kNone, {},
                        {"r.json"}},
        CommandLineCase{{"-m", "-j", "r.json", "-n", "old.dat", "new.dat"}, "Error: only one of -m, -s, -n and -f may be given",
                        Report::kNone, {}, {"r.json"}},
        // -d anywhere among the options; the example listings hold no
        // disks, so the reports are those without it.
        CommandLineCase{{"-d", "old.dat", "new.dat"}, nullptr, Report::kSummary},
        CommandLineCase{{"-dv", "old.dat", "new.dat"}, nullptr, Report::kVerbose},
        CommandLineCase{{"-md", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"-d", "-s", "old.dat", "new.dat"}, nullptr, Report::kSplit},
        CommandLineCase{{"-n", "-d", "-d", "old.dat", "new.dat"}, nullptr, Report::kNonMerged},
        CommandLineCase{{"-d", "-u", "up.dat", "old.dat", "new.dat"}, nullptr,
                        Report::kSummary, {"up.dat"}},
        CommandLineCase{{"-dm", "-v", "old.dat", "new.dat"}, "Error: -v must come before -m, -s, -n or -f", Report::kNone},
        CommandLineCase{{"-D", "old.dat", "new.dat"}, "Error: unknown option -D", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "-d"}, "Error: option -d after the file names; options come first", Report::kNone},
        CommandLineCase{{"-dj", "r.json", "-v", "old.dat", "new.dat"}, nullptr, Report::kVerbose,
                        {}, {"r.json"}},
        // The long options, each as its letter; a value after "=" or as
        // the next argument; an unambiguous prefix.
        CommandLineCase{{"--verbose", "old.dat", "new.dat"}, nullptr, Report::kVerbose},
        CommandLineCase{{"--merged", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"--split", "old.dat", "new.dat"}, nullptr, Report::kSplit},
        CommandLineCase{{"--non-merged", "old.dat", "new.dat"}, nullptr, Report::kNonMerged},
        CommandLineCase{{"--verbose", "--split", "old.dat", "new.dat"}, nullptr, Report::kSplit},
        CommandLineCase{{"--disks", "-m", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"--verb", "--non", "old.dat", "new.dat"}, nullptr, Report::kNonMerged},
        CommandLineCase{{"--me", "old.dat", "new.dat"}, nullptr, Report::kMerged},
        CommandLineCase{{"--update", "up.dat", "old.dat", "new.dat"}, nullptr, Report::kSummary,
                        {"up.dat"}},
        CommandLineCase{{"--update=up.dat", "-v", "old.dat", "new.dat"}, nullptr, Report::kVerbose,
                        {"up.dat"}},
        CommandLineCase{{"--up=up.dat", "old.dat", "new.dat"}, nullptr, Report::kSummary,
                        {"up.dat"}},
        CommandLineCase{{"--json", "r.json", "--split", "old.dat", "new.dat"}, nullptr,
                        Report::kSplit, {}, {"r.json"}},
        CommandLineCase{{"--js=r.json", "--update", "up.dat", "old.dat", "new.dat"}, nullptr,
                        Report::kSummary, {"up.dat"}, {"r.json"}},
        CommandLineCase{{"-v", "--", "old.dat", "new.dat"}, nullptr, Report::kVerbose},
        // Their misuse.
        CommandLineCase{{"--verbose=yes", "old.dat", "new.dat"},
                        "Error: option --verbose takes no value", Report::kNone},
        CommandLineCase{{"--disks=1", "old.dat", "new.dat"}, "Error: option --disks takes no value",
                        Report::kNone},
        CommandLineCase{{"--help=me"}, "Error: option --help takes no value", Report::kNone},
        CommandLineCase{{"--v", "old.dat", "new.dat"},
                        "Error: option --v is ambiguous (--verbose, --version)", Report::kNone},
        CommandLineCase{{"--frobnicate", "old.dat", "new.dat"},
                        "Error: unknown option --frobnicate", Report::kNone},
        CommandLineCase{{"--frob=1", "old.dat", "new.dat"}, "Error: unknown option --frob",
                        Report::kNone},
        CommandLineCase{{"--merged", "--verbose", "old.dat", "new.dat"},
                        "Error: -v must come before -m, -s, -n or -f", Report::kNone},
        CommandLineCase{{"--split", "-n", "old.dat", "new.dat"},
                        "Error: only one of -m, -s, -n and -f may be given", Report::kNone},
        CommandLineCase{{"--update"}, "Error: option --update needs a file name", Report::kNone},
        CommandLineCase{{"--update=", "old.dat", "new.dat"},
                        "Error: option --update needs a file name", Report::kNone},
        CommandLineCase{{"-u", "", "old.dat", "new.dat"}, "Error: option -u needs a file name",
                        Report::kNone},
        CommandLineCase{{"--log=", "old.dat", "new.dat"}, "Error: option --log needs a file name",
                        Report::kNone},
        CommandLineCase{{"-o", "", "old.dat", "new.dat"}, "Error: option -o needs a file name",
                        Report::kNone},
        CommandLineCase{{"--json", "old.dat", "new.dat"},
                        "Error: one listing given; give two listings, or two packs", Report::kNone},
        CommandLineCase{{"--update", "a.dat", "-u", "b.dat", "old.dat", "new.dat"},
                        "Error: option -u given twice", Report::kNone, {"a.dat", "b.dat"}},
        CommandLineCase{{"-j", "a.json", "--json=b.json", "old.dat", "new.dat"},
                        "Error: option --json given twice", Report::kNone, {}, {"a.json", "b.json"}},
        CommandLineCase{{"-o", "a.log", "--log", "b.log", "old.dat", "new.dat"},
                        "Error: option --log given twice", Report::kNone},
        CommandLineCase{{"-o", "-", "-j", "-", "old.dat", "new.dat"},
                        "Error: -o - and -j - cannot both write to standard output", Report::kNone},
        CommandLineCase{{"old.dat", "new.dat", "--verbose"},
                        "Error: option --verbose after the file names; options come first",
                        Report::kNone}),
    caseName);

// Stands outside the table because its outcome fits neither kind of row: the arguments are
// accepted, yet the run ends with status 1 and without the usage text. A single dash is taken as a
// file name, neither as an unknown option nor as standard input.
TEST(CommandLine, LoneDashIsTheFirstFileName) {
  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  // Only the second listing is supplied, so the dash is the one name that cannot be opened.
  writeFile(dir + "/new.dat", readFile(sourcePath("examples/new.dat")));
  RunResult r = runRomdelta({"-", "new.dat"}, dir);
  // The message is expected on stdout straight after the banner, with no loading line before it.
  EXPECT_EQ(r.out, kBanner + "Error opening -\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
