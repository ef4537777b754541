// A listing in a compressed tar is decompressed once: a named member's
// test open (initDat) and its load are one read of the archive, and so are
// the look at an archive named without a member (archiveFileCount: a pack
// or one listing?) and the load of its only file. Told by what the
// archive readers take in (archiveIntake, input/archive_input.h): the
// archive opened once and each of its bytes handed over once, every kind
// of compression, the member anywhere in the archive, both formats. A
// member that is not there is refused by the test open; one that is there
// twice is found at the archive's end, which the load reaches, so that
// its load fails with the member choice, the archive still read once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive_maker.h"
#include "input/archive_input.h"
#include "listing/archive_files.h"
#include "listing/listing.h"
#include "test_support.h"

namespace {

std::string example(const char* name) { return readFile(sourcePath(std::string("examples/") + name)); }

struct Intake {
  uint64_t opens = archiveIntake.opens.load();
  uint64_t bytes = archiveIntake.bytes.load();
  uint64_t opened() const { return archiveIntake.opens.load() - opens; }
  uint64_t taken() const { return archiveIntake.bytes.load() - bytes; }
};

struct Console {
  int init = -1;
  int load = -1;
  std::string out;
};

// initDat, and loadDat when that passes, with what they print.
Console initAndLoad(Dat& dat, const std::string& path, ArchiveFiles* looked = nullptr) {
  Console c;
  testing::internal::CaptureStdout();
  c.init = initDat(dat, path, looked);
  if (c.init == 0) c.load = loadDat(dat);
  c.out = testing::internal::GetCapturedStdout();
  freeDat(dat);
  return c;
}

const Packing kCompressedTars[] = {Packing::kTarGz, Packing::kTarXz, Packing::kTarBz2, Packing::kTarZst};

// Some files around the member, large enough that the decompressor runs
// ahead of the load.
std::vector<Entry> around(const std::string& name, const std::string& content, size_t before, size_t after) {
  std::vector<Entry> entries;
  std::string filler;
  for (int i = 0; i < 3000; ++i) filler += "line " + std::to_string(i * 7919 % 10007) + "\n";
  for (size_t i = 0; i < before; ++i) entries.push_back({"before" + std::to_string(i) + ".txt", filler, false});
  entries.push_back({"dats/", "", true});
  entries.push_back({name, content, false});
  for (size_t i = 0; i < after; ++i) entries.push_back({"after" + std::to_string(i) + ".txt", filler, false});
  return entries;
}

TEST(ArchiveReadOnce, ANamedMemberIsTestedAndLoadedInOneRead) {
  ScopedTempDir dir;
  struct Place {
    size_t before, after;
  };
  for (Packing packing : kCompressedTars) {
    for (const char* format : {"dat", "xml"}) {
      const std::string text = example((std::string("old.") + format).c_str());
      for (Place place : {Place{0, 3}, Place{2, 2}, Place{3, 0}}) {
        const std::string path = dir.path + "/pack" + std::to_string(static_cast<int>(packing)) + format +
                                 std::to_string(place.before) + ".tar";
        const std::string packed = pack(packing, around("dats/old.dat", text, place.before, place.after));
        writeFile(path, packed);
        SCOPED_TRACE(path);
        Intake intake;
        Dat dat;
        const Console c = initAndLoad(dat, path + "/dats/old.dat");
        EXPECT_EQ(c.init, 0);
        EXPECT_EQ(c.load, 0);
        EXPECT_EQ(c.out, "Loading " + path + "/dats/old.dat... 6 games (9 ROMs)\n");
        EXPECT_EQ(intake.opened(), 1u);
        EXPECT_EQ(intake.taken(), packed.size());
      }
    }
  }
}

TEST(ArchiveReadOnce, AnArchiveLookedAtIsLoadedFromWhatTheLookRead) {
  ScopedTempDir dir;
  for (Packing packing : kCompressedTars) {
    for (const char* format : {"dat", "xml"}) {
      const std::string path = dir.path + "/one" + std::to_string(static_cast<int>(packing)) + format;
      const std::string packed = pack(packing, around("dats/new.dat", example((std::string("new.") + format).c_str()), 0, 0));
      writeFile(path, packed);
      SCOPED_TRACE(path);
      Intake intake;
      ArchiveFiles looked;
      EXPECT_EQ(archiveFileCount(path, looked), 1u);
      Dat dat;
      const Console c = initAndLoad(dat, path, &looked);
      EXPECT_EQ(c.out, "Loading " + path + "... 6 games (10 ROMs)\n");
      EXPECT_EQ(c.load, 0);
      EXPECT_EQ(intake.opened(), 1u);
      EXPECT_EQ(intake.taken(), packed.size());
    }
  }
}

TEST(ArchiveReadOnce, AnArchiveOfNoFileOrOfSeveralIsRefusedFromTheLook) {
  ScopedTempDir dir;
  const std::string none = dir.path + "/none.tar.xz", two = dir.path + "/two.tar.zst";
  writeFile(none, pack(Packing::kTarXz, {{"a/", "", true}}));
  writeFile(two, pack(Packing::kTarZst, {{"x.dat", "x", false}, {"y/z.dat", "z", false}}));
  struct Case {
    std::string path;
    size_t files;
    std::string out;
  };
  const Case cases[] = {
      {none, 0, "Error opening " + none + ": it holds no files\n"},
      {two, 2, "Error opening " + two + ": it holds 2 files; name one as " + two + "/<file>\nx.dat\ny/z.dat\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Intake intake;
    ArchiveFiles looked;
    EXPECT_EQ(archiveFileCount(c.path, looked), c.files);
    Dat dat;
    const Console console = initAndLoad(dat, c.path, &looked);
    EXPECT_EQ(console.init, 1);
    EXPECT_EQ(console.out, c.out);
    EXPECT_EQ(intake.opened(), 1u);
  }
}

TEST(ArchiveReadOnce, AMemberMissingOrNamedTwiceIsToldFromTheOneRead) {
  ScopedTempDir dir;
  const std::string oldText = example("old.dat"), newText = example("new.dat");
  for (Packing packing : kCompressedTars) {
    const std::string path = dir.path + "/twice" + std::to_string(static_cast<int>(packing));
    const std::string packed = pack(packing, {{"a.dat", oldText, false}, {"b.dat", newText, false}, {"a.dat", newText, false}});
    writeFile(path, packed);
    SCOPED_TRACE(path);
    const std::string choice = ": it holds 3 files; name one as " + path + "/<file>\na.dat\nb.dat\na.dat\n";
    {
      Intake intake;
      Dat dat;
      const Console c = initAndLoad(dat, path + "/c.dat");
      EXPECT_EQ(c.init, 1);
      EXPECT_EQ(c.out, "Error opening " + path + "/c.dat" + choice);
      EXPECT_EQ(intake.opened(), 1u);
      EXPECT_EQ(intake.taken(), packed.size());
    }
    {
      Intake intake;
      Dat dat;
      const Console c = initAndLoad(dat, path + "/a.dat");
      EXPECT_EQ(c.init, 0);
      EXPECT_EQ(c.load, 1);
      EXPECT_EQ(c.out, "Loading " + path + "/a.dat...\nError opening " + path + "/a.dat" + choice);
      EXPECT_EQ(intake.opened(), 1u);
      EXPECT_EQ(intake.taken(), packed.size());
    }
    {
      Intake intake;
      Dat dat;
      const Console c = initAndLoad(dat, path + "/b.dat");
      EXPECT_EQ(c.out, "Loading " + path + "/b.dat... 6 games (10 ROMs)\n");
      EXPECT_EQ(intake.opened(), 1u);
    }
  }
}

}  // namespace
