// Running out of memory at every point of a run. The program built with
// refusals (tests/refusing_main.cc) counts the allocations of each thread;
// a run is then repeated with the N-th allocation of thread T and all
// later ones of T refused, for every T and N. Each such run must end in one
// of the outcomes a user may meet on a bad day, and nothing else (no crash,
// no second message, no other status):
//
//   complete      the console and romdelta.log of an unrefused run
//   file names    "Not enough memory", 1: no room for a listing's name
//   old listing   "Loading old...", "Failed to allocate memory for dat", 1
//   new listing   the old listing's line, then the same for the new one
//   comparison    both loading lines, "Not enough memory", 1
//   report        the same console, 1, and romdelta.log left empty
//   update datafile  with -u: the same console, 1, the whole romdelta.log,
//                 and the update datafile left empty
//   json report   with -j: the same console, 1, the whole romdelta.log and
//                 update datafile, and the JSON report left empty
//   web page      with --html: the same console, 1, the whole romdelta.log,
//                 update datafile and JSON report, and the page left empty
//   not opened    with the address space limited only: "Error opening" for
//                 the old listing (status 1) or for both (status 2), when
//                 the system has no memory left to open a file with
//
// Every failure but the last leaves an existing romdelta.log as it was; a
// failure while the report is written leaves the log empty rather than
// holding part of a report. Across all points of one pair every outcome
// but "complete" must occur, so that the sweep is known to reach loading,
// the comparison and the report; a pair large enough to be compared on two
// threads has its second thread of comparison refused too.
//
// A second sweep lowers the address space the process may take (release
// build only: the sanitizer's shadow memory takes terabytes of it), so that
// the C library, expat, libarchive and the system refuse as well: the
// thread stacks, the file mapping, the parser, the decompressors. Pairs of
// archived listings (zip and xz, XML and listinfo) run out of memory while
// their members are decompressed and held, as plain ones while read. A
// RomCenter DAT in Windows-1252 runs out while its values are stored as
// UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive_maker.h"
#include "child_process.h"
#include "test_support.h"

namespace {

const std::string kPreviousLog("previous report\n\0 kept\n", 23);

// Two listings of 4,200 games, more than the comparison's threshold for a
// second thread: every seventh game has a ROM of another CRC, every
// eleventh is renamed, and the last fifty are new.
std::string generatedListing(bool isNew) {
  std::string text;
  char line[160];
  const int games = isNew ? 4250 : 4200;
  for (int g = 0; g < games; ++g) {
    const bool renamed = isNew && g % 11 == 0;
    std::snprintf(line, sizeof line, "game (\n\tname %s%05d\n\tdescription \"Game %d\"\n",
                  renamed ? "r" : "g", g, g);
    text += line;
    for (int r = 0; r < 3; ++r) {
      unsigned crc = static_cast<unsigned>(g * 3 + r);
      if (isNew && g % 7 == 0 && r == 1) crc |= 0x80000000u;
      std::snprintf(line, sizeof line, "\trom ( name g%dr%d.bin size 1024 crc %08x )\n", g, r, crc);
      text += line;
    }
    text += ")\n";
  }
  return text;
}

std::string withEncoding(const std::string& xml, const char* encoding) {
  const std::string declaration = "<?xml version=\"1.0\"?>";
  EXPECT_EQ(xml.compare(0, declaration.size(), declaration), 0);
  return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>" +
         xml.substr(declaration.size());
}

// The listing with references in attribute values and in text, which the
// fast path decodes into memory of its own (too long for a string's own
// buffer): the clone of Blaster X renamed with a character reference, and
// "&amp;" in the descriptions of Blaster X.
std::string withReferences(std::string xml) {
  using Change = std::pair<std::string, std::string>;
  for (const auto& [from, to] : {Change{"\"blastxj\"", "\"blaster-x-of-japan&#45;1987\""},
                                 Change{"Blaster X", "Blaster &amp; X, a game of 1987"}}) {
    for (size_t at = 0; (at = xml.find(from, at)) != std::string::npos; at += to.size())
      xml.replace(at, from.size(), to);
  }
  return xml;
}

// The listing with its parents named by id: each machine's id is its name,
// each cloneof a cloneofid.
std::string withCloneIds(std::string xml) {
  for (size_t at = 0; (at = xml.find("<machine name=\"", at)) != std::string::npos; ++at) {
    const size_t from = at + 15, end = xml.find('"', from);
    xml.insert(end + 1, " id=\"" + xml.substr(from, end - from) + "\"");
  }
  for (size_t at = 0; (at = xml.find(" cloneof=\"", at)) != std::string::npos; ++at) xml.replace(at, 10, " cloneofid=\"");
  return xml;
}

// The listing with an entity declared in its internal subset (one made for
// new.xml, whose DOCTYPE names an external one) and used in the
// descriptions of Blaster X: expat's reader keeps the declared names.
std::string withEntity(std::string xml) {
  const std::string declaration = "<!ENTITY bx \"Blaster X\">";
  const size_t open = xml.find("<!DOCTYPE mame [");
  if (open != std::string::npos) {
    xml.insert(open + 16, declaration);
  } else {
    const size_t external = xml.find("\"datafile.dtd\">");
    EXPECT_NE(external, std::string::npos);
    xml.insert(external + 14, " [" + declaration + "]");
  }
  for (size_t at = 0; (at = xml.find(">Blaster X", at)) != std::string::npos; at += 5)
    xml.replace(at, 10, ">&bx;");
  return xml;
}

constexpr const char* kLatin1 = "ISO-8859-1";

// ASCII text in UTF-16LE after its byte-order mark.
std::string utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

struct Pair {
  const char* name;
  const char* oldName;
  const char* newName;
  std::string (*oldText)();
  std::string (*newText)();
  std::vector<std::string> options;
  bool twoThreadsOfComparison;
  bool update = false;  // with -u update.xml
  // Archived listings: their decompression takes threads of its own, which
  // run beside the loading of the other listing, so the allocation sweep
  // refuses second threads to number its allocations the same every run.
  bool archived = false;
  bool json = false;  // with -j report.json (after -u)
  bool html = false;  // with --html report.html (after -j)
};

std::string example(const char* name) { return readFile(sourcePath(std::string("examples/") + name)); }

// The hand-made RomCenter DAT (UTF-8, upper-case CRCs), and the same in
// Windows-1252: its values then go to the value blocks as UTF-8.
std::string romCenter(const char* name) {
  return readFile(sourcePath(std::string("tests/app/expected/romcenter/") + name));
}

std::string romCenterWindows1252(const char* name) {
  std::string text = romCenter(name);
  for (const auto& [utf8, byte] : {std::pair<std::string, std::string>{"\xC2\xAC", "\xAC"}, {"\xC3\xA9", "\xE9"},
                                   {"\xC3\xBC", "\xFC"}, {"\xE2\x82\xAC", "\x80"}, {"\xE2\x84\xA2", "\x99"},
                                   {"\xE2\x80\x94", "\x97"}})
    for (size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8, at + byte.size()))
      text.replace(at, utf8.size(), byte);
  return text;
}

std::string smallXz(const char* name, const std::string& content) {
  return pack(Packing::kXz, {Entry{name, content, false}}, "xz:compression-level=0");
}

void PrintTo(const Pair& p, std::ostream* os) { *os << p.name; }

const Pair kPairs[] = {
    {"Listinfo", "old.dat", "new.dat", [] { return readFile(sourcePath("examples/old.dat")); },
     [] { return readFile(sourcePath("examples/new.dat")); }, {}, false},
    {"ListinfoMerged", "old.dat", "new.dat",
     [] { return readFile(sourcePath("examples/old.dat")); },
     [] { return readFile(sourcePath("examples/new.dat")); }, {"-m"}, false},
    {"ListinfoVerbose", "old.dat", "new.dat",
     [] { return readFile(sourcePath("examples/old.dat")); },
     [] { return readFile(sourcePath("examples/new.dat")); }, {"-v"}, false},
    {"XmlFastPath", "old.xml", "new.xml", [] { return readFile(sourcePath("examples/old.xml")); },
     [] { return readFile(sourcePath("examples/new.xml")); }, {"-s"}, false},
    {"XmlFastPathReferences", "old.xml", "new.xml",
     [] { return withReferences(readFile(sourcePath("examples/old.xml"))); },
     [] { return withReferences(readFile(sourcePath("examples/new.xml"))); }, {"-v"}, false},
    {"XmlCloneIds", "old.xml", "new.xml", [] { return withCloneIds(readFile(sourcePath("examples/old.xml"))); },
     [] { return withCloneIds(readFile(sourcePath("examples/new.xml"))); }, {"-m"}, false},
    {"XmlExpatCloneIds", "old.xml", "new.xml",
     [] { return withEncoding(withCloneIds(readFile(sourcePath("examples/old.xml"))), "ISO-8859-1"); },
     [] { return withEncoding(withCloneIds(readFile(sourcePath("examples/new.xml"))), "ISO-8859-1"); }, {"-m"},
     false},
    // A declared encoding other than UTF-8 leaves the document to expat.
    {"XmlExpat", "old.xml", "new.xml",
     [] { return withEncoding(readFile(sourcePath("examples/old.xml")), "ISO-8859-1"); },
     [] { return withEncoding(readFile(sourcePath("examples/new.xml")), "ISO-8859-1"); }, {},
     false},
    {"XmlExpatEntities", "old.xml", "new.xml",
     [] { return withEncoding(withEntity(readFile(sourcePath("examples/old.xml"))), kLatin1); },
     [] { return withEncoding(withEntity(readFile(sourcePath("examples/new.xml"))), kLatin1); },
     {"-v"}, false},
    // Names too long for a string's own buffer, and bytes before the "<"
    // that the format test must hold: both need memory of their own.
    {"LongNamesAndBlanksBeforeXml", "an-old-listing-with-a-long-name.xml",
     "a-new-listing-with-a-long-name.dat",
     [] { return std::string(40, '\n') + readFile(sourcePath("examples/old.xml")); },
     [] { return readFile(sourcePath("examples/new.dat")); }, {}, false},
    {"Utf16", "old.dat", "new.xml",
     [] { return utf16(readFile(sourcePath("examples/old.dat"))); },
     [] { return utf16(readFile(sourcePath("examples/new.xml"))); }, {"-v"}, false},
    {"UpdateDatafile", "old.xml", "new.xml", [] { return readFile(sourcePath("examples/old.xml")); },
     [] { return readFile(sourcePath("examples/new.xml")); }, {}, false, true},
    // Disks compared, their section and lists written, their datafile entries.
    {"DisksWithUpdate", "old.dat", "new.xml",
     [] { return readFile(sourcePath("tests/app/expected/chd/old.dat")); },
     [] { return readFile(sourcePath("tests/app/expected/chd/new.xml")); }, {"-d", "-n"}, false, true},
    {"JsonReport", "old.dat", "new.dat", [] { return readFile(sourcePath("examples/old.dat")); },
     [] { return readFile(sourcePath("examples/new.dat")); }, {"-v"}, false, true, false, true},
    {"WebPage", "old.dat", "new.dat", [] { return readFile(sourcePath("examples/old.dat")); },
     [] { return readFile(sourcePath("examples/new.dat")); }, {"-v"}, false, true, false, true, true},
    {"RomCenterWithDisks", "old.dat", "new.dat", [] { return romCenterWindows1252("old_rc.dat"); },
     [] { return romCenter("new_rc.dat"); }, {"-d", "-v"}, false},
    {"TwoThreadsOfComparison", "old.dat", "new.dat", [] { return generatedListing(false); },
     [] { return generatedListing(true); }, {"-n"}, true},
    {"XmlZip", "old.zip", "new.zip", [] { return packOne(Packing::kZip, "old.xml", example("old.xml")); },
     [] { return packOne(Packing::kZip, "new.xml", example("new.xml")); }, {"-v"}, false, false,
     true},
    // xz's lowest level: the decoder's dictionary is small, and the address
    // space sweep reaches a complete run in fewer steps.
    {"XmlXz", "old.xml.xz", "new.xml.xz", [] { return smallXz("old.xml", example("old.xml")); },
     [] { return smallXz("new.xml", example("new.xml")); }, {}, false, false, true},
    {"ListinfoZip", "old.zip", "new.zip",
     [] { return packOne(Packing::kZip, "old.dat", example("old.dat")); },
     [] { return packOne(Packing::kZip, "new.dat", example("new.dat")); }, {"-m"}, false, false,
     true},
    {"ListinfoXz", "old.dat.xz", "new.dat.xz", [] { return smallXz("old.dat", example("old.dat")); },
     [] { return smallXz("new.dat", example("new.dat")); }, {}, false, false, true},
};

// What a run ended in (see the comment atop this file), or "" when it is
// none of the outcomes allowed.
struct Outcomes {
  std::string complete;  // console of the unrefused run
  std::string completeLog;
  std::string oldListing, newListing, afterLoading;
  std::string notOpened;  // the two lines of both listings unopened
  std::string completeUpdate;  // the update datafile of the unrefused run
  std::string completeJson;    // the JSON report of the unrefused run
};

Outcomes outcomesOf(const Pair& p, const RunResult& unrefused, const std::string& log) {
  Outcomes o;
  o.complete = unrefused.out;
  o.completeLog = log;
  const size_t oldLineEnd = unrefused.out.find('\n', kBanner.size());
  const size_t newLineEnd = unrefused.out.find('\n', oldLineEnd + 1);
  o.oldListing = kBanner + "Loading " + p.oldName + "...\nFailed to allocate memory for dat\n";
  o.newListing = unrefused.out.substr(0, oldLineEnd + 1) + "Loading " + p.newName +
                 "...\nFailed to allocate memory for dat\n";
  o.afterLoading = unrefused.out.substr(0, newLineEnd + 1) + "Not enough memory\n";
  o.notOpened = "Error opening " + std::string(p.oldName) + "\nError opening " + p.newName + "\n";
  return o;
}

std::string outcome(const Outcomes& o, const RunResult& r, const std::string& log) {
  if (!r.err.empty()) return "";
  if (log == kPreviousLog && r.status >= 1 && r.status <= 2 &&
      r.out == kBanner + o.notOpened.substr(0, o.notOpened.find('\n') + 1) +
                   (r.status == 2 ? o.notOpened.substr(o.notOpened.find('\n') + 1) : ""))
    return "not opened";
  if (r.status == 0) return r.out == o.complete && log == o.completeLog ? "complete" : "";
  if (r.status != 1) return "";
  if (r.out == kBanner + "Not enough memory\n" && log == kPreviousLog) return "file names";
  if (r.out == o.oldListing && log == kPreviousLog) return "old listing";
  if (r.out == o.newListing && log == kPreviousLog) return "new listing";
  if (r.out == o.afterLoading && log == kPreviousLog) return "comparison";
  if (r.out == o.afterLoading && log.empty()) return "report";
  return "";
}

std::vector<long> allocationCounts(const std::string& err) {
  std::istringstream in(err);
  std::string word;
  in >> word;
  EXPECT_EQ(word, "allocations:") << err;
  std::vector<long> counts;
  for (long n; in >> n;) counts.push_back(n);
  return counts;
}

class MemoryExhaustion : public testing::TestWithParam<Pair> {
 protected:
  void SetUp() override {
    const Pair& p = GetParam();
    writeFile(dir + "/" + p.oldName, p.oldText());
    writeFile(dir + "/" + p.newName, p.newText());
    args = p.options;
    if (p.update) {
      args.push_back("-u");
      args.push_back("update.xml");
    }
    if (p.json) {
      args.push_back("-j");
      args.push_back("report.json");
    }
    if (p.html) {
      args.push_back("--html");
      args.push_back("report.html");
    }
    args.push_back(p.oldName);
    args.push_back(p.newName);
    RunResult plain = runRomdelta(args, dir);
    ASSERT_EQ(plain.status, 0) << plain.out;
    outcomes = outcomesOf(p, plain, readFile(dir + "/romdelta.log"));
    if (p.update) outcomes.completeUpdate = readFile(dir + "/update.xml");
    if (p.json) outcomes.completeJson = readFile(dir + "/report.json");
    if (p.html) completeHtml = readFile(dir + "/report.html");
  }

  // Runs with the refusals given, over a previous log; returns the outcome.
  std::string runRefused(const RunOptions& options, RunResult& r) {
    writeFile(dir + "/romdelta.log", kPreviousLog);
    writeFile(dir + "/update.xml", kPreviousLog);
    writeFile(dir + "/report.json", kPreviousLog);
    writeFile(dir + "/report.html", kPreviousLog);
    r = runRomdelta(args, dir, options);
    const std::string log = readFile(dir + "/romdelta.log");
    const std::string update = readFile(dir + "/update.xml");
    const std::string json = readFile(dir + "/report.json");
    const std::string html = readFile(dir + "/report.html");
    if (GetParam().html) {
      // The page is written after the JSON report, through the same checks.
      if (r.status == 0 && html != completeHtml) return "";
      if (r.status != 0 && r.out == outcomes.afterLoading && log == outcomes.completeLog &&
          update == outcomes.completeUpdate && json == outcomes.completeJson && html.empty())
        return "web page";
      if (r.status != 0 && html != kPreviousLog) return "";
    } else if (html != kPreviousLog) {
      return "";
    }
    if (GetParam().json) {
      // The JSON report is written after the datafile, through the same checks.
      if (r.status == 0)
        return json == outcomes.completeJson && update == outcomes.completeUpdate ? outcome(outcomes, r, log)
                                                                                  : "";
      if (r.out == outcomes.afterLoading && log == outcomes.completeLog &&
          update == outcomes.completeUpdate && json.empty())
        return "json report";
      if (json != kPreviousLog) return "";
    } else if (json != kPreviousLog) {
      return "";
    }
    if (!GetParam().update) return update == kPreviousLog ? outcome(outcomes, r, log) : "";
    // The update datafile is written after the log: a failure before it
    // leaves it untouched, running out of memory while writing it empty.
    if (r.status == 0) return update == outcomes.completeUpdate ? outcome(outcomes, r, log) : "";
    if (r.out == outcomes.afterLoading && log == outcomes.completeLog && update.empty())
      return "update datafile";
    return update == kPreviousLog ? outcome(outcomes, r, log) : "";
  }

  ScopedTempDir scratch;
  const std::string& dir = scratch.path;
  std::vector<std::string> args;
  Outcomes outcomes;
  std::string completeHtml;
};

}  // namespace

TEST_P(MemoryExhaustion, EveryRefusedAllocationEndsInOneMessage) {
  const std::string threads = GetParam().archived ? "threads," : "";
  RunOptions counting;
  counting.refuse = threads + "count-memory";
  RunResult counted = runRomdelta(args, dir, counting);
  ASSERT_EQ(counted.out, outcomes.complete);
  const std::vector<long> counts = allocationCounts(counted.err);
  // The main thread and the new listing's; then the comparison's second.
  // With second threads refused, the main thread alone.
  ASSERT_EQ(counts.size(), GetParam().archived                ? 1u
                           : GetParam().twoThreadsOfComparison ? 3u
                                                               : 2u)
      << counted.err;

  std::map<std::string, int> seen;
  for (size_t thread = 0; thread < counts.size(); ++thread) {
    for (long n = 1; n <= counts[thread]; ++n) {
      RunOptions options;
      options.refuse = threads + "memory-at=" + std::to_string(thread) + ":" + std::to_string(n);
      RunResult r;
      const std::string what = runRefused(options, r);
      EXPECT_NE(what, "") << options.refuse << ": status " << r.status << "\n"
                          << r.out << r.err;
      ++seen[what];
      if (thread == 2) {
        EXPECT_EQ(what, "comparison") << options.refuse;
      }
    }
  }
  for (const char* what : {"old listing", "new listing", "comparison", "report"})
    EXPECT_GT(seen[what], 0) << what;
  if (GetParam().update) {
    EXPECT_GT(seen["update datafile"], 0);
  }
  if (GetParam().json) {
    EXPECT_GT(seen["json report"], 0);
  }
  if (GetParam().html) {
    EXPECT_GT(seen["web page"], 0);
  }
}

TEST_P(MemoryExhaustion, EveryAddressSpaceLimitEndsInOneMessage) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "no address-space limit can be set for a child on this platform";
  if (underAddressSanitizer())
    GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than any limit";
  // The first limit, in steps of 256 KB, at which the program starts at
  // all (below it the system cannot map its libraries); from 128 KB above
  // it up in steps of 16 KB until runs complete three steps in a row. Just
  // above the start the C++ runtime could not take its emergency reserve
  // for exceptions, and running out of memory there ends the process as
  // any C++ program ends that cannot even throw.
  constexpr uint64_t kCoarse = 256 << 10, kFine = 16 << 10, kRuntimeReserve = 128 << 10;
  uint64_t limit = 4 << 20;
  for (RunResult r; limit < (uint64_t{1} << 30); limit += kCoarse) {
    RunOptions options;
    options.addressSpaceLimit = limit;
    runRefused(options, r);
    if (r.out.compare(0, kBanner.size(), kBanner) == 0) break;
  }
  std::map<std::string, int> seen;
  int completeInARow = 0;
  for (limit += kRuntimeReserve; completeInARow < 3 && limit < (uint64_t{1} << 31); limit += kFine) {
    RunOptions options;
    options.addressSpaceLimit = limit;
    RunResult r;
    const std::string what = runRefused(options, r);
    EXPECT_NE(what, "") << "address space of " << limit << " bytes: status " << r.status << "\n"
                        << r.out << r.err;
    ++seen[what];
    completeInARow = what == "complete" ? completeInARow + 1 : 0;
  }
  EXPECT_EQ(completeInARow, 3);
  // The example listings are small enough to fit in one step; larger ones
  // must fail at some limit.
  const Pair& p = GetParam();
  if (p.oldText().size() + p.newText().size() > (64 << 10)) {
    EXPECT_GT(seen.size(), 1u) << "no limit made the run fail";
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, MemoryExhaustion, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<Pair>& info) {
                           return std::string(info.param.name);
                         });
