// The built program on listings in archives and compressed files: every
// kind gives the plain listings' hand-written reports and console lines
// (the names aside); the member messages of the test open; a damaged
// archive of each kind fails its load with the reason; a decompression
// bomb ends with the out-of-memory message; pipes and FIFOs.
//
// The encrypted and stored archives are made by the zip and 7z tools where
// they are on PATH, else (Windows) by libarchive's writer, which can
// encrypt a ZIP but not a 7z. The shell's pipes and FIFOs are POSIX only;
// pipes fed by the test (fault_files.h) run everywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive_maker.h"
#include "child_process.h"
#include "fault_files.h"
#include "test_support.h"

namespace {

const std::string kWritten = "\nReport has been written to romdelta.log\n";
const std::string kPrevious = "an earlier report\n";

std::string example(const char* name) { return readFile(sourcePath(std::string("examples/") + name)); }

std::string loading(const std::string& path, const char* counts) {
  return "Loading " + path + "... " + counts + "\n";
}

const char* const kOldCounts = "6 games (9 ROMs)";
const char* const kNewCounts = "6 games (10 ROMs)";

struct ModeCase {
  std::vector<std::string> options;
  const char* expectedLog;
};

const ModeCase kModes[] = {
    {{}, "summary.log"},  {{"-v"}, "verbose.log"},  {{"-m"}, "merged.log"},
    {{"-s"}, "split.log"}, {{"-n"}, "nonmerged.log"},
};

std::vector<std::string> withFiles(std::vector<std::string> options, const std::string& oldPath,
                                   const std::string& newPath) {
  options.push_back(oldPath);
  options.push_back(newPath);
  return options;
}

TEST(ArchiveRun, EveryKindGivesTheHandWrittenReports) {
  ScopedTempDir dir;
  for (const char* format : {"dat", "xml"}) {
    const std::string oldText = example((std::string("old.") + format).c_str());
    const std::string newText = example((std::string("new.") + format).c_str());
    for (const PackingInfo& p : kPackings) {
      SCOPED_TRACE(std::string(format) + " in " + p.suffix);
      const std::string oldPath = std::string("old.") + format + p.suffix;
      const std::string newPath = std::string("new.") + format + p.suffix;
      writeFile(dir.path + "/" + oldPath, packOne(p.packing, std::string("old.") + format, oldText));
      writeFile(dir.path + "/" + newPath, packOne(p.packing, std::string("new.") + format, newText));
      for (const ModeCase& m : kModes) {
        SCOPED_TRACE(m.expectedLog);
        RunResult r = runRomdelta(withFiles(m.options, oldPath, newPath), dir.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kBanner + loading(oldPath, kOldCounts) + loading(newPath, kNewCounts) + kWritten);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readText(dir.path + "/romdelta.log"),
                  readFile(sourcePath(std::string("tests/app/expected/") + m.expectedLog)));
      }
    }
  }
}

struct MessageCase {
  const char* label;
  std::string oldPath;
  std::string newPath;
  std::string out;  // after the banner
  int status;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.label; }

class ArchiveMessages : public testing::TestWithParam<MessageCase> {};

// Archives in the scratch folder: sets/old.7z holds the old example
// among other files, in folders and under names with spaces.
void writeArchives(const std::string& dir) {
  const std::string oldText = example("old.dat"), newText = example("new.dat");
  std::filesystem::create_directories(dir + "/sets");
  writeFile(dir + "/old.dat", oldText);
  writeFile(dir + "/new.dat", newText);
  writeFile(dir + "/sets/old.7z", pack(Packing::kSevenZip, {{"DATs/", "", true},
                                                          {"DATs/MAME 0.284 (arcade).dat", oldText, false},
                                                          {"DATs/MAME 0.284 (mess).dat", newText, false},
                                                          {"readme.txt", "read me\n", false}}));
  writeFile(dir + "/two.zip", pack(Packing::kZip, {{"old.dat", oldText, false}, {"new.dat", newText, false}}));
  writeFile(dir + "/twice.zip", pack(Packing::kZip, {{"a.dat", oldText, false}, {"a.dat", newText, false}}));
  writeFile(dir + "/folders.tar.gz", pack(Packing::kTarGz, {{"a/", "", true}, {"a/b/", "", true}}));
  writeFile(dir + "/empty.zip", packOne(Packing::kZip, "empty.dat", ""));
  writeFile(dir + "/nothing.zip", pack(Packing::kZip, {}));  // its end record alone
  writeFile(dir + "/new.dat.xz", packOne(Packing::kXz, "new.dat", newText));
  writeFile(dir + "/one.tar", packOne(Packing::kTar, "dats/new.dat", newText));
  writeFile(dir + "/twice.tar.gz", pack(Packing::kTarGz, {{"a.dat", oldText, false}, {"a.dat", newText, false}}));
  writeFile(dir + "/two.tar.xz", pack(Packing::kTarXz, {{"old.dat", oldText, false}, {"new.dat", newText, false}}));
  writeFile(dir + "/old.tar.zst", packOne(Packing::kTarZst, "old.dat", oldText));
}

TEST_P(ArchiveMessages, PrintsAndLeavesTheLogAlone) {
  const MessageCase& c = GetParam();
  ScopedTempDir dir;
  writeArchives(dir.path);
  writeFile(dir.path + "/romdelta.log", kPrevious);
  RunResult r = runRomdelta({c.oldPath, c.newPath}, dir.path);
  EXPECT_EQ(r.out, kBanner + c.out);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, "");
  if (c.status != 0) {
    EXPECT_EQ(readFile(dir.path + "/romdelta.log"), kPrevious);
  }
}

const std::string kArcade = "sets/old.7z/DATs/MAME 0.284 (arcade).dat";
const std::string kSevenZipFiles =
    "DATs/MAME 0.284 (arcade).dat\nDATs/MAME 0.284 (mess).dat\nreadme.txt\n";

INSTANTIATE_TEST_SUITE_P(
    Table, ArchiveMessages,
    testing::Values(
        MessageCase{"a member in folders, with spaces", kArcade, "one.tar/dats/new.dat",
                    loading(kArcade, kOldCounts) + loading("one.tar/dats/new.dat", kNewCounts) + kWritten, 0},
        MessageCase{"the only file, and a compressed listing", "one.tar", "new.dat.xz",
                    loading("one.tar", kNewCounts) + loading("new.dat.xz", kNewCounts) +
                        "\nNo differences found\n", 0},
        MessageCase{"no member named: a pack beside one listing", "sets/old.7z", "new.dat",
                    "Error: sets/old.7z is a pack of listings and new.dat is one listing; give two packs or two listings\n", 1},
        MessageCase{"a member that is not there, both failing", "sets/old.7z/DATs/other.dat", "two.zip",
                    "Error opening sets/old.7z/DATs/other.dat: it holds 3 files; name one as sets/old.7z/<file>\n" +
                        kSevenZipFiles +
                        "Error opening two.zip: it holds 2 files; name one as two.zip/<file>\nold.dat\nnew.dat\n", 2},
        MessageCase{"a folder of the archive named", "sets/old.7z/DATs", "new.dat",
                    "Error opening sets/old.7z/DATs: it holds 3 files; name one as sets/old.7z/<file>\n" +
                        kSevenZipFiles, 1},
        MessageCase{"a member named twice", "old.dat", "twice.zip/a.dat",
                    "Error opening twice.zip/a.dat: it holds 2 files; name one as twice.zip/<file>\na.dat\na.dat\n", 1},
        MessageCase{"folders only", "folders.tar.gz", "new.dat", "Error opening folders.tar.gz: it holds no files\n", 1},
        MessageCase{"an empty ZIP", "new.dat", "nothing.zip", "Error opening nothing.zip: it holds no files\n", 1},
        MessageCase{"a member of an empty ZIP", "nothing.zip/a.dat", "new.dat",
                    "Error opening nothing.zip/a.dat: it holds no files\n", 1},
        MessageCase{"one file, another named", "one.tar/new.dat", "new.dat",
                    "Error opening one.tar/new.dat: it holds 1 file; name one as one.tar/<file>\ndats/new.dat\n", 1},
        MessageCase{"a member of a compressed file", "old.dat", "new.dat.xz/new.dat",
                    "Error opening new.dat.xz/new.dat\n", 1},
        MessageCase{"a member of a plain file", "old.dat/a.dat", "new.dat", "Error opening old.dat/a.dat\n", 1},
        MessageCase{"an empty member is no listing", "empty.zip", "empty.zip",
                    "Loading empty.zip...\nError reading empty.zip: not a listing\n", 1},
        MessageCase{"two members of one archive", "two.zip/old.dat", "two.zip/new.dat",
                    loading("two.zip/old.dat", kOldCounts) + loading("two.zip/new.dat", kNewCounts) + kWritten, 0},
        // A compressed tar is read once: a member there twice is found at
        // the archive's end, which its load reaches.
        MessageCase{"a member of a compressed tar named twice", "old.dat", "twice.tar.gz/a.dat",
                    loading("old.dat", kOldCounts) +
                        "Loading twice.tar.gz/a.dat...\nError opening twice.tar.gz/a.dat: it holds 2 files; name one "
                        "as twice.tar.gz/<file>\na.dat\na.dat\n", 1},
        MessageCase{"a member of a compressed tar that is not there", "two.tar.xz/other.dat", "new.dat",
                    "Error opening two.tar.xz/other.dat: it holds 2 files; name one as two.tar.xz/<file>\nold.dat\n"
                    "new.dat\n", 1},
        MessageCase{"a compressed tar's only file, and a member of another", "old.tar.zst", "two.tar.xz/new.dat",
                    loading("old.tar.zst", kOldCounts) + loading("two.tar.xz/new.dat", kNewCounts) + kWritten, 0},
        MessageCase{"a pack in a compressed tar beside a name that names nothing", "two.tar.xz", "missing.dat",
                    "Error opening two.tar.xz: it holds 2 files; name one as two.tar.xz/<file>\nold.dat\nnew.dat\n"
                    "Error opening missing.dat\n", 2}));

// The first two thirds of the file, or the file with one byte in its
// middle changed.
std::string truncated(const std::string& packed) { return packed.substr(0, packed.size() * 2 / 3); }
std::string corrupted(const std::string& packed) {
  std::string out = packed;
  out[out.size() / 2] = static_cast<char>(out[out.size() / 2] ^ 0x55);
  return out;
}

bool isReason(const std::string& reason) {
  for (const char* known : {"damaged data", "truncated file", "bad CRC", "unsupported compression method",
                            "encrypted member"})
    if (reason == known) return true;
  return false;
}

TEST(ArchiveRun, ADamagedArchiveOfEachKindFailsItsLoad) {
  std::string listing;
  for (int i = 0; i < 3000; ++i)
    listing += "game (\n\tname g" + std::to_string(i * 7919 % 10007) + "\n\trom ( name a size 1 crc " +
               std::to_string(10000000 + i) + " )\n)\n";
  ScopedTempDir dir;
  writeFile(dir.path + "/new.dat", example("new.dat"));
  for (const PackingInfo& p : kPackings) {
    const std::string packed = packOne(p.packing, "old.dat", listing);
    for (int which = 0; which < 2; ++which) {
      if (p.packing == Packing::kTar && which == 1) continue;  // a tar carries no check of its data
      const std::string name = std::string(which ? "corrupted" : "truncated") + p.suffix;
      SCOPED_TRACE(name);
      writeFile(dir.path + "/" + name, which ? corrupted(packed) : truncated(packed));
      writeFile(dir.path + "/romdelta.log", kPrevious);
      RunResult r = runRomdelta({name, "new.dat"}, dir.path);
      const std::string head = kBanner + "Loading " + name + "...\nError reading " + name + ": ";
      ASSERT_TRUE(r.out.starts_with(head)) << r.out;
      const std::string reason = r.out.substr(head.size());
      EXPECT_TRUE(reason.ends_with("\n") && isReason(reason.substr(0, reason.size() - 1))) << reason;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(readFile(dir.path + "/romdelta.log"), kPrevious);
    }
  }
}

// Runs a shell command in dir and expects it to succeed.
void shell(const std::string& command, const std::string& dir) {
  const std::string line = "cd '" + dir + "' && " + command;
  ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

TEST(ArchiveRun, ReasonsForWhatIsNotDecompressed) {
  ScopedTempDir dir;
  const std::string listing = example("old.dat");
  writeFile(dir.path + "/old.dat", listing);
  writeFile(dir.path + "/new.dat", example("new.dat"));
  const bool tools = !findOnPath("zip").empty() && !findOnPath("7z").empty();
  if (tools) {
    shell("zip -q -P secret locked.zip old.dat && 7z a -bd -bso0 -psecret locked.7z old.dat && "
          "zip -q -0 stored.zip old.dat", dir.path);
  } else {
    writeFile(dir.path + "/locked.zip",
              pack(Packing::kZip, {{"old.dat", listing, false}}, "zip:encryption=zipcrypt"));
    writeFile(dir.path + "/stored.zip", pack(Packing::kZip, {{"old.dat", listing, false}}, "zip:compression=store"));
  }
  // The stored member's method, in its local header and its central
  // directory entry, changed to one that no reader knows (97).
  std::string stored = readFile(dir.path + "/stored.zip");
  stored[8] = 97;
  stored[stored.find("PK\x01\x02") + 10] = 97;
  writeFile(dir.path + "/unknown.zip", stored);
  // A gzip stream whose deflate data decodes, but to other bytes than
  // its trailer's CRC-32 is of.
  std::string gz = packOne(Packing::kGz, "old.dat", listing);
  gz[gz.size() - 8] = static_cast<char>(gz[gz.size() - 8] ^ 1);
  writeFile(dir.path + "/other.dat.gz", gz);
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"locked.zip", "encrypted member"},
      {"locked.7z", "encrypted member"},
      {"unknown.zip", "unsupported compression method"},
      {"other.dat.gz", "bad CRC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!fileExists(dir.path + "/" + c.file)) continue;
    RunResult r = runRomdelta({"new.dat", c.file}, dir.path);
    EXPECT_EQ(r.out, kBanner + loading("new.dat", kNewCounts) + "Loading " + c.file + "...\nError reading " +
                         c.file + ": " + c.reason + "\n");
    EXPECT_EQ(r.status, 1);
  }
  if (!tools) GTEST_SKIP() << "no zip and 7z tools on PATH: the encrypted 7z, which libarchive cannot write, is left out";
}

TEST(ArchiveRun, PipesAndFifos) {
  if (kNoFifo) GTEST_SKIP() << "the shell's process substitution and FIFOs: " << kNoFifo;
  ScopedTempDir dir;
  writeArchives(dir.path);
  writeFile(dir.path + "/old.zip", packOne(Packing::kZip, "old.dat", example("old.dat")));
  writeFile(dir.path + "/new.7z", packOne(Packing::kSevenZip, "new.dat", example("new.dat")));
  writeFile(dir.path + "/new.tar.zst", packOne(Packing::kTarZst, "new.dat", example("new.dat")));
  const std::string expectedLog = readFile(sourcePath("tests/app/expected/summary.log"));
  const struct {
    const char* command;
    std::string out;  // after the banner, with /dev/fd/N written as FD
    int status;
  } cases[] = {
      {"romdelta <(cat old.zip) <(cat new.7z)", loading("FD", kOldCounts) + loading("FD", kNewCounts) + kWritten, 0},
      {"romdelta <(cat old.zip) <(cat new.tar.zst)", loading("FD", kOldCounts) + loading("FD", kNewCounts) + kWritten,
       0},
      {"romdelta <(cat old.zip) <(cat new.dat.xz)", loading("FD", kOldCounts) + loading("FD", kNewCounts) + kWritten,
       0},
      {"romdelta <(cat two.zip) new.dat",
       "Loading FD...\nError opening FD: it holds 2 files; name one as FD/<file>\nold.dat\nnew.dat\n", 1},
      {"romdelta <(head -c 300 old.zip) new.dat", "Loading FD...\nError reading FD: damaged data\n", 1},
      // A member named in a pipe: one that holds no archive, a compressed
      // stream, which holds no members, and an archive without that member.
      {"romdelta <(cat old.dat)/old.dat new.dat", "Loading FD/old.dat...\nError opening FD/old.dat\n", 1},
      {"romdelta <(cat new.dat.xz)/new.dat old.dat", "Loading FD/new.dat...\nError opening FD/new.dat\n", 1},
      {"romdelta <(cat two.zip)/other.dat new.dat",
       "Loading FD/other.dat...\nError opening FD/other.dat: it holds 2 files; name one as FD/<file>\nold.dat\n"
       "new.dat\n",
       1},
      {"romdelta old.dat <(cat two.zip)/new.dat",
       loading("old.dat", kOldCounts) + loading("FD/new.dat", kNewCounts) + kWritten, 0},
      {"mkfifo f1 f2 && (cat old.zip > f1 &) && (cat new.7z > f2 &) && romdelta f1 f2",
       loading("f1", kOldCounts) + loading("f2", kNewCounts) + kWritten, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::filesystem::remove(dir.path + "/f1");
    std::filesystem::remove(dir.path + "/f2");
    std::filesystem::remove(dir.path + "/romdelta.log");
    RunResult r = runShell(c.command, dir.path);
    std::string out = r.out;
    for (size_t at; (at = out.find("/dev/fd/")) != std::string::npos;) {
      size_t end = at + 8;
      while (end < out.size() && isdigit(static_cast<unsigned char>(out[end]))) ++end;
      out.replace(at, end - at, "FD");
    }
    EXPECT_EQ(out, kBanner + c.out);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(readText(dir.path + "/romdelta.log"), expectedLog);
    }
  }
}

// Archives and compressed files read from pipes that the test feeds: a 7z,
// which must be held in memory to be read, a compressed tar, a compressed
// listing, an archive of two files and a damaged one. The platform's own
// pipes: /dev/fd/N on POSIX systems, named pipes on Windows.
TEST(ArchiveRun, FromPipesOfThePlatform) {
  ScopedTempDir dir;
  writeFile(dir.path + "/new.dat", example("new.dat"));
  const std::string oldZip = packOne(Packing::kZip, "old.dat", example("old.dat"));
  const std::string newText = example("new.dat");
  const struct {
    const char* label;
    std::string oldBytes, newBytes;
    bool newIsPipe;
    std::string out;  // after the banner, the pipes named OLD and NEW
    int status;
  } cases[] = {
      {"zip and 7z", oldZip, packOne(Packing::kSevenZip, "new.dat", newText), true,
       loading("OLD", kOldCounts) + loading("NEW", kNewCounts) + kWritten, 0},
      {"zip and tar.zst", oldZip, packOne(Packing::kTarZst, "new.dat", newText), true,
       loading("OLD", kOldCounts) + loading("NEW", kNewCounts) + kWritten, 0},
      {"zip and xz", oldZip, packOne(Packing::kXz, "new.dat", newText), true,
       loading("OLD", kOldCounts) + loading("NEW", kNewCounts) + kWritten, 0},
      {"two files", pack(Packing::kZip, {{"old.dat", example("old.dat"), false}, {"new.dat", newText, false}}), "",
       false, "Loading OLD...\nError opening OLD: it holds 2 files; name one as OLD/<file>\nold.dat\nnew.dat\n", 1},
      {"damaged", oldZip.substr(0, 300), "", false, "Loading OLD...\nError reading OLD: damaged data\n", 1},
  };
  const std::string expectedLog = readFile(sourcePath("tests/app/expected/summary.log"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FedPipe oldPipe(c.oldBytes), newPipe(c.newBytes);
    ASSERT_TRUE(oldPipe.ok() && newPipe.ok());
    std::filesystem::remove(dir.path + "/romdelta.log");
    RunResult r = runRomdelta({oldPipe.path(), c.newIsPipe ? newPipe.path() : "new.dat"}, dir.path);
    std::string out = r.out;
    for (const auto& [path, name] : {std::pair{oldPipe.path(), "OLD"}, std::pair{newPipe.path(), "NEW"}})
      for (size_t at; (at = out.find(path)) != std::string::npos;) out.replace(at, path.size(), name);
    EXPECT_EQ(out, kBanner + c.out);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(readText(dir.path + "/romdelta.log"), expectedLog);
    }
  }
}

// A decompression bomb: a small file whose content is many gigabytes of
// zeros. Under an address space of 1 GiB the program may hold half a GiB
// of one listing; it must stop there with the message, each of the three
// within 20 seconds (the test's TIMEOUT, tests/CMakeLists.txt).
TEST(ArchiveRun, ADecompressionBombEndsWithTheMessage) {
  if (!canLimitAddressSpace()) GTEST_SKIP() << "no address-space limit can be set for a child on this platform";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit this test sets";
#else
  ScopedTempDir dir;
  writeFile(dir.path + "/new.dat", example("new.dat"));
  // 64 MiB of zeros compressed once, its stream repeated: gzip and zstd
  // streams may hold several members or frames one after the other.
  const std::string zeros(size_t{64} << 20, '\0');
  std::string gz, zst;
  const std::string gzOne = packOne(Packing::kGz, "z", zeros), zstOne = packOne(Packing::kZst, "z", zeros);
  for (int i = 0; i < 64; ++i) {
    gz += gzOne;
    zst += zstOne;
  }
  writeFile(dir.path + "/bomb.gz", gz);  // 4 GiB of zeros
  writeFile(dir.path + "/bomb.zst", zst);
  std::string big;
  for (int i = 0; i < 10; ++i) big += zeros;  // 640 MiB, one member (past the half GiB)
  writeFile(dir.path + "/bomb.zip", pack(Packing::kZip, {{"z.dat", big, false}}, "zip:compression-level=1"));
  big.clear();
  big.shrink_to_fit();
  for (const char* bomb : {"bomb.gz", "bomb.zst", "bomb.zip"}) {
    SCOPED_TRACE(bomb);
    EXPECT_LT(readFile(dir.path + "/" + bomb).size(), size_t{8} << 20);
    RunResult r = runRomdeltaLimited({"new.dat", bomb}, dir.path, size_t{1} << 30);
    EXPECT_EQ(r.out, kBanner + loading("new.dat", kNewCounts) + "Loading " + bomb +
                         "...\nFailed to allocate memory for dat\n");
    EXPECT_EQ(r.status, 1);
  }
#endif
}

}  // namespace

namespace {

// An XML listing is parsed while it is decompressed: a fault of the
// document is reported with its line as for a plain file, but a document
// cut short by a damaged archive is the archive's fault, whatever the XML
// reader made of the bytes that came before.
TEST(ArchiveRun, XmlParsedWhileDecompressedKeepsEachFaultItsOwn) {
  ScopedTempDir dir;
  writeFile(dir.path + "/new.dat", example("new.dat"));
  const std::string bad = "<?xml version=\"1.0\"?>\n<datafile>\n<game name=\"a\">\n</datafile>\n";
  std::string big = "<?xml version=\"1.0\"?>\n<datafile>\n";
  for (int i = 0; i < 20000; ++i)
    big += "<game name=\"g" + std::to_string(i) + "\"><description>G " + std::to_string(i * 7919 % 10007) +
           "</description><rom name=\"a\" size=\"1\" crc=\"" + std::to_string(10000000 + i) + "\"/></game>\n";
  big += "</datafile>\n";
  for (Packing packing : {Packing::kZip, Packing::kXz, Packing::kGz, Packing::kTarZst}) {
    const char* suffix = "";
    for (const PackingInfo& p : kPackings)
      if (p.packing == packing) suffix = p.suffix;
    SCOPED_TRACE(suffix);
    const std::string badName = std::string("bad.xml") + suffix, cutName = std::string("cut.xml") + suffix;
    writeFile(dir.path + "/" + badName, packOne(packing, "bad.xml", bad));
    writeFile(dir.path + "/" + cutName, truncated(packOne(packing, "cut.xml", big)));
    RunResult r = runRomdelta({badName, "new.dat"}, dir.path);
    EXPECT_EQ(r.out, kBanner + "Loading " + badName + "...\nError reading " + badName + ": line 4: mismatched tag\n");
    EXPECT_EQ(r.status, 1);
    r = runRomdelta({cutName, "new.dat"}, dir.path);
    const std::string head = kBanner + "Loading " + cutName + "...\nError reading " + cutName + ": ";
    ASSERT_TRUE(r.out.starts_with(head)) << r.out;
    const std::string reason = r.out.substr(head.size());
    EXPECT_TRUE(reason.ends_with("\n") && isReason(reason.substr(0, reason.size() - 1))) << reason;
    EXPECT_EQ(r.status, 1);
    // Whole, the big listing loads: 20000 games of one ROM each.
    writeFile(dir.path + "/whole.xml" + suffix, packOne(packing, "whole.xml", big));
    r = runRomdelta({std::string("whole.xml") + suffix, "new.dat"}, dir.path);
    EXPECT_TRUE(r.out.starts_with(kBanner + loading(std::string("whole.xml") + suffix, "20000 games (20000 ROMs)")))
        << r.out;
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
